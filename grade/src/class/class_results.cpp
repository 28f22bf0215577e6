#include "class_results.hpp"

#include <algorithm>
#include <cmath>

namespace zib::grade {

const char* statusText(CaseStatus status) {
    switch (status) {
        case CaseStatus::didNotCompile:
            return "did not compile";
        case CaseStatus::didNotRun:
            return "did not run";
        case CaseStatus::timedOut:
            return "timed out";
        case CaseStatus::differs:
            return "differs";
        case CaseStatus::equal:
            return "equal";
    }
    return "";
}

double caseScore(CaseStatus status, double points, std::optional<double> matched) {
    if (status == CaseStatus::equal) {
        return points;
    }
    if (status != CaseStatus::differs || !matched || !(points > 0)) {
        return 0;
    }
    const double share = std::clamp(*matched, 0.0, 1.0) * points;
    // Rounded down to hundredths, and below all points even where those have more decimals.
    const double score = std::floor(share * 100) / 100;
    return score < points ? score : std::max(0.0, std::ceil(points * 100) / 100 - 0.01);
}

double PupilResult::score() const {
    double total = 0;
    for (const CaseResult& result : cases) {
        total += result.score;
    }
    return total;
}

double PupilResult::points() const {
    double total = 0;
    for (const CaseResult& result : cases) {
        total += result.points;
    }
    return total;
}

bool PupilResult::allEqual() const {
    for (const CaseResult& result : cases) {
        if (result.status != CaseStatus::equal) {
            return false;
        }
    }
    return true;
}

std::size_t ClassResults::pupilsAllEqual() const {
    std::size_t count = 0;
    for (const PupilResult& pupil : pupils) {
        count += pupil.allEqual() ? 1 : 0;
    }
    return count;
}

double ClassResults::points() const { return pupils.empty() ? 0 : pupils.front().points(); }

}  // namespace zib::grade
