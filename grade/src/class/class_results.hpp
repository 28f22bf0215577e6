#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exercise.hpp"

// What grading a class found, pupil by pupil and case by case: the one record every report
// and platform format is written from.
namespace zib::grade {

enum class CaseStatus { didNotCompile, didNotRun, timedOut, differs, equal };

// "did not compile", "did not run", "timed out", "differs", "equal".
const char* statusText(CaseStatus status);

// What a case scores: all its points when the drawing is the same as the reference's; when it
// differs, the share of them that compare's `matched` gives, rounded down to hundredths, so
// always less than all; none when nothing was compared.
double caseScore(CaseStatus status, double points, std::optional<double> matched);

struct CaseResult {
    std::string name;  // the case's
    CaseStatus status = CaseStatus::didNotRun;
    double score = 0, points = 0;
    std::optional<double> matched;      // compare's share of the reference drawn as asked
    std::vector<std::string> messages;  // what differs, or why it did not compile or run
    // Pictures relative to the report's folder; empty when there is none.
    std::string picture, overlay, referencePicture;
    double seconds = 0;  // the run's and the comparison's wall time
};

struct PupilResult {
    std::string name, slug;
    std::vector<CaseResult> cases;
    double score() const;
    double points() const;
    bool allEqual() const;
};

struct ClassResults {
    std::string title;
    std::string folder;  // the report's, absolute
    std::vector<PupilResult> pupils;
    double points() const;
    std::size_t pupilsAllEqual() const;  // who drew as the reference in every case
};

}  // namespace zib::grade
