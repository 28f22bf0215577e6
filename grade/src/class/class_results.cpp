#include "class_results.hpp"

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
