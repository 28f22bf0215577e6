#pragma once

#include <vector>

// How much of a reference drawing a learner drew as asked, kind by kind: strokes by their
// length, the other kinds one by one.
namespace zib::grade {

struct KindTally {
    double asked = 0;    // of the reference's
    double matched = 0;  // of those, drawn as asked
    double extra = 0;    // of the learner's, standing for nothing of the reference's
    void add(const KindTally& other) {
        asked += other.asked;
        matched += other.matched;
        extra += other.extra;
    }
};

// The mean, over the kinds that either drawing has, of what of each kind is drawn as asked as a
// share of what it asks and what is extra: 1 when neither drawing has anything.
double drawnShare(const std::vector<KindTally>& kinds);

}  // namespace zib::grade
