#include "drawing_score.hpp"

#include <algorithm>

namespace zib::grade {

double drawnShare(const std::vector<KindTally>& kinds) {
    double sum = 0;
    int counted = 0;
    for (const KindTally& kind : kinds) {
        const double whole = kind.asked + kind.extra;
        if (whole > 0) {
            sum += std::clamp(kind.matched / whole, 0.0, 1.0);
            ++counted;
        }
    }
    return counted > 0 ? sum / counted : 1.0;
}

}  // namespace zib::grade
