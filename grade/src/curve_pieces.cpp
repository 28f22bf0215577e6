#include "curve_pieces.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zib::grade {

std::vector<Segment> curvePieces(const Item& item, double closeness, std::size_t most) {
    const bool arc = item.kind == "arc";
    if (item.kind != "circle" && item.kind != "oval" && !arc) {
        return {};
    }
    const double radius = std::max(item.rx, item.ry);
    if (!(radius > 0.005) || most == 0) {
        return {};
    }
    // A chord of the angle `step` lies at most radius × (1 − cos(step / 2)) inside the curve.
    const double within = std::clamp(closeness, 0.01, radius);
    const double step = 2 * std::acos(1 - within / radius);
    const double degrees = arc ? std::clamp(item.extent, -360.0, 360.0) : 360.0;
    const double turn = degrees * std::numbers::pi / 180;
    const double wanted = std::ceil(std::abs(turn) / step);
    if (!(wanted >= 1) || wanted > static_cast<double>(most)) {
        return {};
    }
    const auto pieces = static_cast<std::size_t>(wanted);
    const double start = arc ? item.start * std::numbers::pi / 180 : 0;
    // Angles count counterclockwise as the pool shows them, y pointing up.
    auto at = [&](std::size_t k) {
        const double angle = start + turn * static_cast<double>(k) / static_cast<double>(pieces);
        return Point{item.centre.x + item.rx * std::cos(angle),
                     item.centre.y + item.ry * std::sin(angle)};
    };
    std::vector<Segment> outline;
    outline.reserve(pieces + 2);
    for (std::size_t k = 0; k < pieces; ++k) {
        outline.push_back({at(k), at(k + 1)});
    }
    if (arc && item.style == "pieslice") {
        outline.push_back({at(pieces), item.centre});
        outline.push_back({item.centre, at(0)});
    } else if (arc && item.style == "chord") {
        outline.push_back({at(pieces), at(0)});
    }
    return outline;
}

}  // namespace zib::grade
