/*
 * Turns a car design into one mesh with its texture layout. The side outline, with the wheel
 * arches cut in, is swept across the width and closed by two side faces; the cabin and an optional
 * load bed are added to it. Polygons are collected in named panels, as corners in space together
 * with the same corners laid flat. The flat copies drive the rest: their bounds are packed into
 * the unit square as islands, and they are triangulated and mapped to texture coordinates when the
 * mesh is written.
 */
#include "content/cars/CarBody.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>
#include <numeric>

namespace content {

using engine::Vector2;
using engine::Vector3;

// ---------------------------------------------------------------------------------------
// Triangulation and packing
// ---------------------------------------------------------------------------------------

namespace detail {

namespace {

// Twice the signed area of the triangle: (0,0), (1,0), (0,1) gives 1, and swapping two corners
// gives -1.
float cross2(Vector2 a, Vector2 b, Vector2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Inside or on the edges: a corner lying on an ear's edge must block that ear, or the cut
// would run through the corner and the rest of the outline would touch itself.
bool insideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c, float orient) {
    // Multiplying by orient lets the same tests serve outlines of either winding; the small
    // tolerance counts points on an edge as inside despite rounding.
    const float eps = 1e-7f;
    return cross2(a, b, p) * orient >= -eps && cross2(b, c, p) * orient >= -eps &&
           cross2(c, a, p) * orient >= -eps;
}

} // namespace

// Ear clipping: cuts off convex corners whose triangle holds no other corner until three are left.
// The result indexes the given corners and adds none, so it can be applied to the matching points
// in space. Concave outlines, such as a car side with its arches, are fine; a square gives two
// triangles, and fewer than three corners give none.
std::vector<std::array<int, 3>> triangulate(const std::vector<Vector2>& poly) {
    std::vector<std::array<int, 3>> out;
    const int n = static_cast<int>(poly.size());
    if (n < 3)
        return out;
    float area = 0;
    for (int i = 0; i < n; ++i) {
        const Vector2 a = poly[i], b = poly[(i + 1) % n];
        // Sums twice the signed area; only the sign is used, to learn which way the outline runs.
        area += a.x * b.y - b.x * a.y;
    }
    const float orient = area >= 0 ? 1.0f : -1.0f;
    std::vector<int> idx(n);
    std::iota(idx.begin(), idx.end(), 0);
    // Real ears first; a corner lying on the line of its neighbours is dropped only when no
    // ear is left, since dropping it leaves a T-junction in the mesh.
    auto clipEar = [&]() {
        const int m = static_cast<int>(idx.size());
        for (int i = 0; i < m; ++i) {
            const int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            if (cross2(poly[ia], poly[ib], poly[ic]) * orient <= 1e-9f)
                continue; // reflex or straight corner
            bool empty = true;
            for (int j = 0; j < m && empty; ++j) {
                // Corners are told apart by index, so a different corner at the same place as one
                // of the ear's own still blocks the ear.
                const int k = idx[j];
                if (k != ia && k != ib && k != ic &&
                    insideTriangle(poly[k], poly[ia], poly[ib], poly[ic], orient))
                    empty = false;
            }
            if (!empty)
                continue;
            out.push_back({ia, ib, ic});
            // Returning after one cut makes the next search start afresh, since removing a corner
            // can turn its neighbours into ears or stop them being ears.
            idx.erase(idx.begin() + i);
            return true;
        }
        return false;
    };
    // Removes a corner without writing a triangle, since the one it forms with its neighbours has
    // no area to cover.
    auto dropStraight = [&]() {
        const int m = static_cast<int>(idx.size());
        for (int i = 0; i < m; ++i)
            if (std::fabs(cross2(poly[idx[(i + m - 1) % m]], poly[idx[i]],
                                 poly[idx[(i + 1) % m]])) < 1e-9f) {
                idx.erase(idx.begin() + i);
                return true;
            }
        return false;
    };
    // Whichever branch runs removes one corner, so the loop ends after at most n - 3 rounds.
    // Dropping is tried only when clipping finds nothing.
    while (idx.size() > 3) {
        if (clipEar() || dropStraight())
            continue;
        // Not a simple polygon: keep going rather than loop forever.
        const int m = static_cast<int>(idx.size());
        out.push_back({idx[m - 1], idx[0], idx[1]});
        idx.erase(idx.begin());
    }
    // What is left may be a sliver without area when the last corners lie on one line; it is left
    // out.
    if (std::fabs(cross2(poly[idx[0]], poly[idx[1]], poly[idx[2]])) > 1e-9f)
        out.push_back({idx[0], idx[1], idx[2]});
    return out;
}

namespace {

// Shelf packing at one scale: rows of rectangles, tallest first.
bool shelfPack(const std::vector<Vector2>& sizes, const std::vector<int>& order, float scale,
               float margin, std::vector<Vector2>& origins) {
    // Origins are filled in as rectangles are placed, so after a failed attempt they hold a
    // partial layout that must not be used.
    origins.assign(sizes.size(), Vector2{});
    float x = margin, y = margin, rowHeight = 0;
    for (int i : order) {
        const float w = sizes[i].x * scale, h = sizes[i].y * scale;
        // A rectangle that cannot fit even alone in a row fails at once; starting a new row would
        // not help.
        if (w + 2 * margin > 1 || h + 2 * margin > 1)
            return false;
        if (x + w + margin > 1) { // next row
            y += rowHeight + margin;
            x = margin;
            rowHeight = 0;
        }
        origins[i] = {x, y};
        x += w + margin;
        // The order is by falling height, so the first rectangle of a row sets its height and
        // later ones fit under it.
        rowHeight = std::max(rowHeight, h);
        if (y + rowHeight + margin > 1)
            return false;
    }
    return true;
}

} // namespace

// Searches for a large common scale at which the rectangles fit the unit square, by halving the
// interval between a scale that fits and one that does not. The margin is in units of the square
// and is not scaled, so the gaps keep their width whatever the scale. Returns the scale and writes
// one origin for each size, in the order given.
float packRectangles(const std::vector<Vector2>& sizes, float margin,
                     std::vector<Vector2>& origins) {
    std::vector<int> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps equal heights in their given order, so the same sizes lead to the same
    // layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return sizes[a].y > sizes[b].y; });
    float lo = 0, hi = 0;
    for (const Vector2& s : sizes)
        hi = std::max({hi, s.x, s.y});
    // At this scale the longest side alone spans the square: a longest side of 4 gives 0.25. If
    // there is nothing to measure, 1 avoids a division by zero.
    hi = hi > 0 ? 1.0f / hi : 1.0f;
    for (int iter = 0; iter < 40; ++iter) {
        const float mid = 0.5f * (lo + hi);
        if (shelfPack(sizes, order, mid, margin, origins))
            lo = mid;
        else
            hi = mid;
    }
    // The last trial may have failed and left partial origins, so the layout is made again at the
    // best scale found.
    shelfPack(sizes, order, lo, margin, origins);
    return lo;
}

} // namespace detail

// ---------------------------------------------------------------------------------------
// Body geometry
// ---------------------------------------------------------------------------------------

namespace {

// A corner of the side outline; its tag describes the edge from this corner to the following one,
// not the corner itself.
struct LoopPoint {
    float z, y;
    HullEdge next;
};

Vector3 lerp3(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
Vector2 lerp2(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}

// Blends along s on the two edges of constant t, then between them along t. On a tapering face
// equal fractions follow the taper, so the same s and t mark matching spots in space and on the
// flat copy.
template <class P> P bilinear(const std::array<P, 4>& q, float s, float t) {
    // q: (s0,t0), (s1,t0), (s1,t1), (s0,t1)
    if constexpr (std::is_same_v<P, Vector3>)
        return lerp3(lerp3(q[0], q[1], s), lerp3(q[3], q[2], s), t);
    else
        return lerp2(lerp2(q[0], q[1], s), lerp2(q[3], q[2], s), t);
}

/// The wheel arch of one axle cut into the bottom edge, front end first (z falling).
void addArch(std::vector<LoopPoint>& loop, float axleZ, float centreY, float radius, float sillY) {
    constexpr int kSegments = 9;
    constexpr float kPi = 3.14159265f;
    float start = 0;
    // With the sill below the axle the arch is a half circle on two uprights. Otherwise the arc
    // starts where the circle meets the sill.
    if (sillY < centreY) {
        loop.push_back({axleZ + radius, sillY, HullEdge::Under}); // upright below the axle
    } else {
        // With a radius of 0.4 and the sill 0.2 above the centre, asin(0.5) is 30 degrees, so the
        // arc runs from 30 to 150. The limit of 1 keeps asin valid when the sill is above the
        // circle; the arc then shrinks to its top point.
        start = std::asin(std::min(1.0f, (sillY - centreY) / radius));
    }
    // Both ends are included, so nine segments give ten points. The angle grows from front to
    // rear, which keeps z falling as the outline needs.
    for (int i = 0; i <= kSegments; ++i) {
        const float a = start + (kPi - 2 * start) * static_cast<float>(i) / kSegments;
        loop.push_back(
            {axleZ + radius * std::cos(a), centreY + radius * std::sin(a), HullEdge::Under});
    }
    if (sillY < centreY)
        loop.push_back({axleZ - radius, sillY, HullEdge::Under});
}

// makeSeams looks panels up by these names to stripe them, so a name changed here must be changed
// there too. Hidden and Bed edges are skipped before they reach this function.
const char* panelNameOf(HullEdge e) {
    switch (e) {
    case HullEdge::Back:
        return "Back";
    case HullEdge::Trunk:
        return "Trunk";
    case HullEdge::Hood:
        return "Hood";
    case HullEdge::Front:
        return "Front";
    case HullEdge::Under:
        return "Underside";
    default:
        return "";
    }
}

// Builds one body and is then spent, since finish() moves the result out. It keeps a reference to
// the design, which must outlive it.
class BodyBuilder {
public:
    explicit BodyBuilder(const CarDesign& design) : s_(design), hw_(design.width * 0.5f) {}

    CarBody build() {
        makeLoop();
        makeStrips();
        makeSides();
        makeCabin();
        if (s_.bed.present)
            makeBed();
        // Comes after the stages that create panels, because striping marks only panels that
        // already exist.
        makeSeams();
        // Must follow the last added polygon: the island sizes come from the bounds of the flat
        // outlines, and finish() needs the scale and position set here.
        pack();
        return finish();
    }

private:
    // Finds a panel by name or creates it, so several stages can add to the same one. Density and
    // finish count only on creation; later calls cannot change them. An index is returned because
    // a reference could dangle once the list grows.
    int panel(const std::string& name, float density = 1,
              BodyPanel::Finish finish = BodyPanel::Finish::Paint) {
        for (std::size_t i = 0; i < body_.panels.size(); ++i)
            if (body_.panels[i].name == name)
                return static_cast<int>(i);
        BodyPanel p;
        p.name = name;
        p.density = density;
        p.finish = finish;
        body_.panels.push_back(std::move(p));
        return static_cast<int>(body_.panels.size() - 1);
    }
    // The two lists must match corner for corner, since finish() reads them with one index. The
    // outward vector settles which side is visible and stands in for the normal if the polygon has
    // no area.
    void add(int panelIndex, std::vector<Vector3> pts, std::vector<Vector2> flat, Vector3 out) {
        body_.panels[panelIndex].polygons.push_back({std::move(pts), std::move(flat), out});
    }

    void makeLoop() {
        for (const HullPoint& p : s_.hull)
            loop_.push_back({p.z, p.y, p.next});
        // The bottom edge runs from the nose back to the tail: front arch, then rear arch.
        const float centreY = s_.wheelRadius;
        const float radius = s_.wheelRadius + s_.archClearance;
        addArch(loop_, s_.frontAxleZ, centreY, radius, s_.sillY);
        addArch(loop_, s_.rearAxleZ, centreY, radius, s_.sillY);
        // Layout for the factory.
        BodyLayout& l = body_.layout;
        // The extents come from the hull points alone; the arches are not counted.
        l.rearZ = l.frontZ = s_.hull.front().z;
        for (const HullPoint& p : s_.hull) {
            l.rearZ = std::min(l.rearZ, p.z);
            l.frontZ = std::max(l.frontZ, p.z);
        }
        // Start values that the first match replaces; an end without an upright edge at its
        // extreme z keeps them.
        l.frontFaceLow = l.backFaceLow = 1e9f;
        l.frontFaceHigh = l.backFaceHigh = -1e9f;
        l.noseTopZ = l.frontZ;
        for (std::size_t i = 0; i < s_.hull.size(); ++i) {
            const HullPoint& a = s_.hull[i];
            const HullPoint& b = s_.hull[(i + 1) % s_.hull.size()];
            if (std::fabs(a.z - b.z) > 1e-4f)
                continue; // not an upright edge
            if (std::fabs(a.z - l.frontZ) < 1e-4f) {
                l.frontFaceLow = std::min({l.frontFaceLow, a.y, b.y});
                l.frontFaceHigh = std::max({l.frontFaceHigh, a.y, b.y});
            } else if (std::fabs(a.z - l.rearZ) < 1e-4f) {
                l.backFaceLow = std::min({l.backFaceLow, a.y, b.y});
                l.backFaceHigh = std::max({l.backFaceHigh, a.y, b.y});
            }
        }
        // Takes the rearmost corner that begins a Front edge, which is where a sloping nose
        // starts: corners at z 1.9 and 2.1 give 1.9.
        for (const HullPoint& p : s_.hull)
            if (p.next == HullEdge::Front)
                l.noseTopZ = std::min(l.noseTopZ, p.z);
    }

    // Outward normal of the loop edge a->b: the loop runs clockwise seen from +x, so the
    // outside is on the left of the direction of travel.
    static Vector3 edgeOutward(const LoopPoint& a, const LoopPoint& b) {
        // An edge running forwards (dz > 0) gets a normal pointing up, and one running down the
        // nose (dy < 0) gets one pointing forwards.
        const float dz = b.z - a.z, dy = b.y - a.y;
        return Vector3(0, dz, -dy).normalized();
    }

    // Sweeps the visible outline edges across the full width as quads. Neighbouring edges with one
    // tag form a run that is laid flat end to end by length: edges of 0.3 and 0.5 take 0 to 0.3
    // and 0.3 to 0.8, so the texture flows over the bends without stretching.
    void makeStrips() {
        const int n = static_cast<int>(loop_.size());
        // Start at an edge where the tag changes, so no run wraps round the end.
        int first = 0;
        // If all edges carry one tag, the start stays at 0.
        for (int i = 0; i < n; ++i)
            if (loop_[i].next != loop_[(i + n - 1) % n].next) {
                first = i;
                break;
            }
        int current = -1;
        HullEdge currentTag = HullEdge::Hidden;
        float arc = 0;
        for (int k = 0; k < n; ++k) {
            const int i = (first + k) % n;
            const LoopPoint& a = loop_[i];
            const LoopPoint& b = loop_[(i + 1) % n];
            const HullEdge tag = a.next;
            if (tag == HullEdge::Hidden || tag == HullEdge::Bed) {
                // Ends the run, so the next visible edge starts a new one even if its tag is the
                // same as before the gap.
                current = -1;
                continue;
            }
            if (current < 0 || tag != currentTag) {
                const bool under = tag == HullEdge::Under;
                // The underside gets 0.3 of the normal scale in both directions, about a tenth of
                // the texture area, which leaves more for the paintwork.
                current = panel(panelNameOf(tag), under ? 0.3f : 1.0f,
                                under ? BodyPanel::Finish::Underside : BodyPanel::Finish::Paint);
                currentTag = tag;
                arc = 0;
                if (tag == HullEdge::Back)
                    backRun_ = current;
            }
            const float len = std::hypot(b.z - a.z, b.y - a.y);
            // An edge without length would have no usable normal and add an empty quad.
            if (len < 1e-5f)
                continue;
            // Seen from outside: the nose is read from the front (x mirrored, up is up), the
            // rest from behind or above.
            const float su = tag == HullEdge::Front ? -1.0f : 1.0f;
            // The outline runs down the nose, so length grows downwards there; negating it puts
            // the top of the nose at the larger value.
            const float sv = tag == HullEdge::Front ? -1.0f : 1.0f;
            const float v0 = sv * arc, v1 = sv * (arc + len);
            add(current, {{-hw_, a.y, a.z}, {hw_, a.y, a.z}, {hw_, b.y, b.z}, {-hw_, b.y, b.z}},
                {{-hw_ * su, v0}, {hw_ * su, v0}, {hw_ * su, v1}, {-hw_ * su, v1}},
                edgeOutward(a, b));
            arc += len;
            // Remembers where the back strip ends, so that makeCabin can continue it upwards with
            // the cabin's rear face.
            if (tag == HullEdge::Back)
                backArcEnd_ = arc;
        }
    }

    // The whole outline becomes one polygon on either side, concave at the arches; triangulation
    // is left to finish(). The flat copy is simply z and y, with z negated on the left so that
    // this side is not mirrored when seen from outside.
    void makeSides() {
        right_ = panel("RightSide", 1, BodyPanel::Finish::Shaded);
        left_ = panel("LeftSide", 1, BodyPanel::Finish::Shaded);
        std::vector<Vector3> rp, lp;
        std::vector<Vector2> rf, lf;
        for (const LoopPoint& p : loop_) {
            rp.push_back({hw_, p.y, p.z});
            rf.push_back({p.z, p.y});
            lp.push_back({-hw_, p.y, p.z});
            lf.push_back({-p.z, p.y});
        }
        add(right_, rp, rf, {1, 0, 0});
        add(left_, lp, lf, {-1, 0, 0});
    }

    void makeCabin() {
        const CabinShape& c = s_.cabin;
        const float hb = hw_, hr = c.roofHalfWidth, yb = c.baseY, yr = c.roofY;
        // Eight corners of a box that may narrow towards the roof: B and F are the rear and front
        // of the base, R and Q the rear and front of the roof, and the second letter is the side,
        // L at negative x.
        const Vector3 BL{-hb, yb, c.baseRearZ}, BR{hb, yb, c.baseRearZ};
        const Vector3 FL{-hb, yb, c.baseFrontZ}, FR{hb, yb, c.baseFrontZ};
        const Vector3 RL{-hr, yr, c.roofRearZ}, RR{hr, yr, c.roofRearZ};
        const Vector3 QL{-hr, yr, c.roofFrontZ}, QR{hr, yr, c.roofFrontZ};
        // A point inside the cabin; a face normal that points towards it is turned round, so the
        // quads below can list their corners in either direction.
        const Vector3 centre = (BL + BR + FL + FR + RL + RR + QL + QR) * 0.125f;
        auto outward = [&](const std::array<Vector3, 4>& q) {
            Vector3 n = Vector3::cross(q[1] - q[0], q[3] - q[0]).normalized();
            const Vector3 mid = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
            return Vector3::dot(n, mid - centre) < 0 ? -n : n;
        };
        // Adds a window as a fraction of a face, twice: a pane in space and a dark area on the
        // flat panel. Both use the same fractions, so the dark area lies right behind the glass.
        auto addWindow = [&](int panelIndex, const std::array<Vector3, 4>& q,
                             const std::array<Vector2, 4>& f, float s0, float s1, float t0,
                             float t1) {
            const Vector3 n = outward(q);
            WindowPane pane;
            std::vector<Vector2> dark;
            const float st[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
            for (int k = 0; k < 4; ++k) {
                // The small lift along the normal keeps the pane from flickering against the
                // bodywork in the same plane.
                pane.corners[k] = bilinear(q, st[k][0], st[k][1]) + n * 0.006f;
                dark.push_back(bilinear(f, st[k][0], st[k][1]));
            }
            pane.outward = n;
            body_.windows.push_back(pane);
            body_.panels[panelIndex].darkAreas.push_back(std::move(dark));
        };

        // Windscreen, read from in front: x mirrored, up the glass.
        const int ws = panel("Windshield");
        // The length up the slanted corner edge, not the height, so the flat windscreen keeps
        // roughly its true proportions.
        const float sw = Vector3::distance(FR, QR);
        const std::array<Vector3, 4> wq{FL, FR, QR, QL};
        const std::array<Vector2, 4> wf{Vector2{hb, 0}, Vector2{-hb, 0}, Vector2{-hr, sw},
                                        Vector2{hr, sw}};
        add(ws, {wq.begin(), wq.end()}, {wf.begin(), wf.end()}, outward(wq));
        addWindow(ws, wq, wf, 0.05f, 0.95f, 0.07f, 0.93f);

        // Roof, read from above with the front up.
        const int roof = panel("Roof");
        add(roof, {QL, QR, RR, RL},
            {{-hr, c.roofFrontZ}, {hr, c.roofFrontZ}, {hr, c.roofRearZ}, {-hr, c.roofRearZ}},
            {0, 1, 0});

        // Rear face, read from behind: its own panel, or the top of the van's back doors.
        const float sr = Vector3::distance(BR, RR);
        const std::array<Vector3, 4> rq{BL, BR, RR, RL};
        int rear;
        float v0 = 0;
        // Continues the back strip from where it ended, so that doors and rear window form one
        // island. Without a back strip the face falls back to a panel of its own.
        if (c.rearFaceIsBack && backRun_ >= 0) {
            rear = backRun_;
            v0 = backArcEnd_;
        } else {
            rear = panel("RearWindow");
        }
        const std::array<Vector2, 4> rf{Vector2{-hb, v0}, Vector2{hb, v0}, Vector2{hr, v0 + sr},
                                        Vector2{-hr, v0 + sr}};
        add(rear, {rq.begin(), rq.end()}, {rf.begin(), rf.end()}, outward(rq));
        if (c.rearFaceIsBack) {
            // Two panes with a gap of 4 percent of the width between them, set high on the face;
            // the other case has one nearly full pane.
            addWindow(rear, rq, rf, 0.06f, 0.48f, 0.32f, 0.88f);
            addWindow(rear, rq, rf, 0.52f, 0.94f, 0.32f, 0.88f);
        } else {
            addWindow(rear, rq, rf, 0.08f, 0.92f, 0.10f, 0.90f);
        }

        // Sides join the hull's side panels, folded flat about the belt line.
        const float ss = std::hypot(hb - hr, yr - yb);
        // Stretches the height above the base to the length along the leaning side. With an inward
        // lean of 0.3 over a height of 0.4 the slope is 0.5 long, so a point 0.2 up lands 0.25 up.
        // At the base nothing shifts, so the cabin meets the hull's flat outline without a step.
        auto sideFlat = [&](Vector3 p, float sign) {
            return Vector2{sign * p.z, yb + (p.y - yb) / (yr - yb) * ss};
        };
        // Both sides list the rear base corner first and the front one second, so window fractions
        // count from the rear on either side.
        const std::array<Vector3, 4> rs{BR, FR, QR, RR};
        const std::array<Vector3, 4> ls{BL, FL, QL, RL};
        std::array<Vector2, 4> rsf{}, lsf{};
        for (int k = 0; k < 4; ++k) {
            rsf[k] = sideFlat(rs[k], 1);
            lsf[k] = sideFlat(ls[k], -1);
        }
        add(right_, {rs.begin(), rs.end()}, {rsf.begin(), rsf.end()}, outward(rs));
        add(left_, {ls.begin(), ls.end()}, {lsf.begin(), lsf.end()}, outward(ls));
        for (const auto& w : c.sideWindows) {
            addWindow(right_, rs, rsf, w[0], w[1], 0.10f, 0.90f);
            addWindow(left_, ls, lsf, w[0], w[1], 0.10f, 0.90f);
        }
    }

    // The open load bed, unfolded like a box net round its floor: walls outside the floor's
    // edges and the rim tops outside the walls.
    void makeBed() {
        const BedShape& b = s_.bed;
        const int bed = panel("Bed", 1, BodyPanel::Finish::Liner);
        // The inner half width, the depth and the inner ends. With a half width of 0.9, a wall of
        // 0.1 and a depth of 0.4, the floor ends at 0.8 on the flat copy, the wall covers 0.8 to
        // 1.2 and its rim 1.2 to 1.3.
        const float t = b.wall, wi = hw_ - t, yF = b.floorY, yR = b.rimY, h = yR - yF;
        const float zb0 = b.rearZ + t, zb1 = b.frontZ - t;
        // floor
        add(bed, {{-wi, yF, zb0}, {wi, yF, zb0}, {wi, yF, zb1}, {-wi, yF, zb1}},
            {{-wi, zb0}, {wi, zb0}, {wi, zb1}, {-wi, zb1}}, {0, 1, 0});
        // inner side walls
        add(bed, {{wi, yF, zb0}, {wi, yR, zb0}, {wi, yR, zb1}, {wi, yF, zb1}},
            {{wi, zb0}, {wi + h, zb0}, {wi + h, zb1}, {wi, zb1}}, {-1, 0, 0});
        // The wall normals point into the bed, as these faces are seen from inside; the outer
        // faces belong to the side and back panels.
        add(bed, {{-wi, yF, zb0}, {-wi, yR, zb0}, {-wi, yR, zb1}, {-wi, yF, zb1}},
            {{-wi, zb0}, {-wi - h, zb0}, {-wi - h, zb1}, {-wi, zb1}}, {1, 0, 0});
        // inner tailgate and the cab-side wall
        add(bed, {{-wi, yF, zb0}, {wi, yF, zb0}, {wi, yR, zb0}, {-wi, yR, zb0}},
            {{-wi, zb0}, {wi, zb0}, {wi, zb0 - h}, {-wi, zb0 - h}}, {0, 0, 1});
        add(bed, {{-wi, yF, zb1}, {wi, yF, zb1}, {wi, yR, zb1}, {-wi, yR, zb1}},
            {{-wi, zb1}, {wi, zb1}, {wi, zb1 + h}, {-wi, zb1 + h}}, {0, 0, -1});
        // rim tops: along the sides (full length), across the tailgate and the front
        add(bed, {{wi, yR, b.rearZ}, {hw_, yR, b.rearZ}, {hw_, yR, b.frontZ}, {wi, yR, b.frontZ}},
            {{wi + h, b.rearZ}, {wi + h + t, b.rearZ}, {wi + h + t, b.frontZ}, {wi + h, b.frontZ}},
            {0, 1, 0});
        add(bed,
            {{-wi, yR, b.rearZ}, {-hw_, yR, b.rearZ}, {-hw_, yR, b.frontZ}, {-wi, yR, b.frontZ}},
            {{-wi - h, b.rearZ},
             {-wi - h - t, b.rearZ},
             {-wi - h - t, b.frontZ},
             {-wi - h, b.frontZ}},
            {0, 1, 0});
        // The cross rims span only the inner width, because the side rims already cover the
        // corners along the full length.
        add(bed, {{-wi, yR, b.rearZ}, {wi, yR, b.rearZ}, {wi, yR, zb0}, {-wi, yR, zb0}},
            {{-wi, zb0 - h - t}, {wi, zb0 - h - t}, {wi, zb0 - h}, {-wi, zb0 - h}}, {0, 1, 0});
        add(bed, {{-wi, yR, zb1}, {wi, yR, zb1}, {wi, yR, b.frontZ}, {-wi, yR, b.frontZ}},
            {{-wi, zb1 + h}, {wi, zb1 + h}, {wi, zb1 + h + t}, {-wi, zb1 + h + t}}, {0, 1, 0});
    }

    // Highest hull point above z: where a door seam on the side stops.
    float hullTopAt(float z) const {
        // Starts at the sill, which is also the answer where no edge spans z. The cabin is not
        // part of the outline and does not count.
        float top = s_.sillY;
        const int n = static_cast<int>(loop_.size());
        for (int i = 0; i < n; ++i) {
            const LoopPoint& a = loop_[i];
            const LoopPoint& b = loop_[(i + 1) % n];
            if (a.next == HullEdge::Under)
                continue;
            const float lo = std::min(a.z, b.z), hi = std::max(a.z, b.z);
            // Upright edges are left out because the interpolation would divide by zero; their
            // neighbours supply the height at that z.
            if (z < lo || z > hi || hi - lo < 1e-5f)
                continue;
            // Interpolates along the edge: from height 0.8 at z 0 to 1.0 at z 1, z 0.25 gives
            // 0.85. The highest edge wins.
            top = std::max(top, a.y + (b.y - a.y) * (z - a.z) / (b.z - a.z));
        }
        return top;
    }

    // Adds seams, handles and stripe marks in flat coordinates, which on the hull part of the side
    // panels are z and height. They do not change the mesh.
    void makeSeams() {
        const float low = s_.sillY + 0.04f;
        for (float z : s_.doorSeams) {
            const float high = hullTopAt(z) - 0.02f;
            // The seam stops 0.04 above the sill and 0.02 below the top; on the left z is negated
            // to match that panel's flat copy.
            body_.panels[right_].seams.push_back({Vector2{z, low}, Vector2{z, high}});
            body_.panels[left_].seams.push_back({Vector2{-z, low}, Vector2{-z, high}});
        }
        for (float z : s_.doorHandles) {
            const float y = hullTopAt(z) - 0.10f;
            body_.panels[right_].handles.push_back(
                {Vector2{z - 0.07f, y - 0.018f}, Vector2{z + 0.07f, y + 0.018f}});
            // Only the centre is negated, not the two corners, so the smaller corner still comes
            // first.
            body_.panels[left_].handles.push_back(
                {Vector2{-z - 0.07f, y - 0.018f}, Vector2{-z + 0.07f, y + 0.018f}});
        }
        // An alpha of zero means no stripe. Names the car lacks, such as a trunk or a separate
        // rear window, simply match nothing.
        if (s_.stripe.a > 0)
            for (const char* name :
                 {"Hood", "Roof", "Trunk", "Front", "Back", "Windshield", "RearWindow"})
                for (BodyPanel& p : body_.panels)
                    if (p.name == name)
                        p.striped = true;
    }

    void pack() {
        std::vector<Vector2> sizes;
        for (BodyPanel& p : body_.panels) {
            // Inverted bounds, so that the first corner sets both ends.
            p.flatMin = {1e9f, 1e9f};
            p.flatMax = {-1e9f, -1e9f};
            for (const PanelPolygon& poly : p.polygons)
                for (Vector2 f : poly.flat) {
                    p.flatMin = {std::min(p.flatMin.x, f.x), std::min(p.flatMin.y, f.y)};
                    p.flatMax = {std::max(p.flatMax.x, f.x), std::max(p.flatMax.y, f.y)};
                }
            // The density scales both sides of the island, so its effect on the area is squared:
            // 0.3 leaves 9 percent.
            sizes.push_back((p.flatMax - p.flatMin) * p.density);
        }
        std::vector<Vector2> origins;
        const float scale = detail::packRectangles(sizes, kIslandMargin, origins);
        for (std::size_t i = 0; i < body_.panels.size(); ++i) {
            BodyPanel& p = body_.panels[i];
            // Combines the shared scale with the panel's density, which was already in the packed
            // size; the flat outline then fills its island exactly.
            p.scale = scale * p.density;
            p.island = {p.name, origins[i].x, origins[i].y, origins[i].x + sizes[i].x * scale,
                        origins[i].y + sizes[i].y * scale};
        }
    }

    // Writes the mesh from the packed panels. Vertices are not shared between polygons: at a body
    // edge the neighbours need different normals, and often different texture positions.
    CarBody finish() {
        auto mesh = std::make_shared<engine::Mesh>(std::string(carName(s_.model)) + "Body");
        // Subtracted from the corners, so the mesh's origin lies at the pivot height instead of at
        // height zero.
        const Vector3 pivot{0, s_.bodyPivotY, 0};
        for (std::size_t pi = 0; pi < body_.panels.size(); ++pi) {
            const BodyPanel& p = body_.panels[pi];
            for (const PanelPolygon& poly : p.polygons) {
                // Face normal from the corners (Newell), turned to the outside.
                Vector3 n{};
                const std::size_t k = poly.points.size();
                for (std::size_t i = 0; i < k; ++i) {
                    const Vector3 a = poly.points[i], b = poly.points[(i + 1) % k];
                    // Summing over all edges gives a sound normal for concave outlines and for
                    // straight corners, where a cross product of three corners could be zero or
                    // point the wrong way.
                    n += Vector3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                                 (a.x - b.x) * (a.y + b.y));
                }
                // A polygon without area has no direction of its own and takes the given outward
                // vector.
                n = n.sqrMagnitude() > 1e-12f ? n.normalized() : poly.outward;
                if (Vector3::dot(n, poly.outward) < 0)
                    n = -n;
                const auto first = static_cast<std::uint32_t>(mesh->positions.size());
                for (std::size_t i = 0; i < k; ++i) {
                    mesh->positions.push_back(poly.points[i] - pivot);
                    mesh->normals.push_back(n);
                    mesh->uvs.push_back(p.flatToUv(poly.flat[i]));
                }
                // Triangulating the flat copy keeps the work in two dimensions; its indices fit
                // the points in space because both lists share one order.
                for (const auto& tri : detail::triangulate(poly.flat)) {
                    std::uint32_t a = first + tri[0], b = first + tri[1], c = first + tri[2];
                    // Clockwise seen from outside: (b - a) x (c - a) points outwards.
                    const Vector3 cr = Vector3::cross(mesh->positions[b] - mesh->positions[a],
                                                      mesh->positions[c] - mesh->positions[a]);
                    // Some panels are mirrored when laid flat, so the winding of the flat
                    // triangles says nothing about the side seen; it is tested in space and turned
                    // round if needed.
                    if (Vector3::dot(cr, n) < 0)
                        std::swap(b, c);
                    mesh->triangles.insert(mesh->triangles.end(), {a, b, c});
                    // One entry per triangle, in step with the index list, so a triangle can be
                    // traced back to its panel.
                    body_.trianglePanel.push_back(static_cast<int>(pi));
                }
            }
        }
        mesh->colors.assign(mesh->positions.size(), engine::Color::white());
        mesh->apply();
        body_.mesh = mesh;
        return std::move(body_);
    }

    const CarDesign& s_;
    float hw_;
    std::vector<LoopPoint> loop_;
    CarBody body_;
    // Set by makeSides(); the cabin and seam stages use them as indices and so must run after it.
    int right_ = -1, left_ = -1;
    // Stays at -1 when the outline has no visible Back edge, which makeCabin checks before joining
    // its rear face to it.
    int backRun_ = -1;
    float backArcEnd_ = 0;
};

} // namespace

// Returns null for a panel this car does not have, such as a bed. The pointer leads into the panel
// list and is valid only while that list stays unchanged.
const BodyPanel* CarBody::panel(std::string_view name) const {
    for (const BodyPanel& p : panels)
        if (p.name == name)
            return &p;
    return nullptr;
}

// In the order of the panels, so an island shares its index with its panel.
std::vector<UvIsland> CarBody::islands() const {
    std::vector<UvIsland> out;
    for (const BodyPanel& p : panels)
        out.push_back(p.island);
    return out;
}

CarBody buildCarBody(const CarDesign& design) {
    return BodyBuilder(design).build();
}

std::vector<UvIsland> bodyUvIslands(CarModel model) {
    // Islands need the full body to be built, so the first request for a model does that and keeps
    // just the islands; later requests get a copy from here. A design changed after that would not
    // show.
    static std::map<CarModel, std::vector<UvIsland>> cache;
    auto it = cache.find(model);
    if (it == cache.end())
        it = cache.emplace(model, buildCarBody(carDesign(model)).islands()).first;
    return it->second;
}

} // namespace content
