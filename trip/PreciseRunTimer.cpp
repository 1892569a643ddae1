#include "trip/PreciseRunTimer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTicksPerSecond = 10000000.0;
constexpr std::int64_t kLongGap = 50000000;  // 5 s, as the odometer's long gap
constexpr double kKmhPerMs = 3.6;

struct Point
{
    double t;
    double v;
};

// The parabola through three points, as coefficients of (t - origin).
void FitParabola(Point a, Point b, Point c, double origin, double* c0, double* c1, double* c2)
{
    const double f1 = (b.v - a.v) / (b.t - a.t);
    const double f2 = ((c.v - b.v) / (c.t - b.t) - f1) / (c.t - a.t);
    const double da = origin - a.t;
    const double db = origin - b.t;
    *c0 = a.v + f1 * da + f2 * da * db;
    *c1 = f1 + f2 * (da + db);
    *c2 = f2;
}

// The first moment in [lo, hi] where f reaches 0, f(lo) < 0 <= f(hi).
template <class F> double Bisect(double lo, double hi, F f)
{
    for (int i = 0; i < 200 && hi - lo > 1e-12; ++i) {
        const double mid = (lo + hi) / 2;
        (f(mid) >= 0 ? hi : lo) = mid;
    }
    return hi;
}

}  // namespace

double CPreciseRunTimer::Piece::Speed(double t) const
{
    const double x = t - origin;
    return c[0] + (c[1] + (c[2] + c[3] * x) * x) * x;
}

double CPreciseRunTimer::Piece::Distance(double t) const
{
    const auto integral
        = [this](double x) { return (c[0] + (c[1] / 2 + (c[2] / 3 + c[3] / 4 * x) * x) * x) * x; };
    return (integral(t - origin) - integral(t0 - origin)) / kKmhPerMs;
}

void CPreciseRunTimer::Update(double speed, SystemTime time)
{
    std::int64_t now = 0;
    if (!SystemTimeToFileTime(time, &now))
        return;
    if (m_bHaveLast && now <= m_llLast) {
        // Held like the odometer: ignored, unless the clock stays behind for longer than the
        // long gap, which makes it the new baseline and ends whatever was going on.
        if (!m_llBehindSince)
            m_llBehindSince = now;
        if (now - *m_llBehindSince <= kLongGap)
            return;
        m_bArmed = false;
        GiveUp();
    } else if (m_bHaveLast && now - m_llLast > kLongGap) {
        // Nothing is known of what happened during a long gap.
        m_bArmed = false;
        GiveUp();
    }
    m_llBehindSince.reset();
    m_bHaveLast = true;
    m_llLast = now;

    if (speed == 0.0) {
        GiveUp();
        m_bArmed = true;
        m_llRest = now;
        return;
    }
    if (m_bArmed && speed > 0.0) {
        m_bArmed = false;
        m_bRunning = true;
        m_results = Results{};
        m_fixes.clear();
        m_fixes.push_back({0.0, 0.0});
    } else if (!m_bRunning) {
        return;
    }
    if (m_fixes.size() >= kMaxFixes) {
        GiveUp();
        return;
    }
    m_fixes.push_back({static_cast<double>(now - m_llRest) / kTicksPerSecond, speed});
    Evaluate();
}

void CPreciseRunTimer::GiveUp()
{
    m_bRunning = false;
    m_fixes.clear();
}

CPreciseRunTimer::Piece CPreciseRunTimer::FirstPiece() const
{
    // The polynomial through the first moving fixes (up to four: a cubic), as coefficients
    // of (t - t1), from Newton's divided differences.
    const std::size_t n = std::min<std::size_t>(4, m_fixes.size() - 1);
    const double t1 = m_fixes[1].t;
    double dd[4];
    for (std::size_t i = 0; i < n; ++i)
        dd[i] = m_fixes[1 + i].v;
    for (std::size_t j = 1; j < n; ++j)
        for (std::size_t i = n - 1; i >= j; --i)
            dd[i] = (dd[i] - dd[i - 1]) / (m_fixes[1 + i].t - m_fixes[1 + i - j].t);
    // Horner on the Newton form, shifting the basis (t - t_k) to (t - t1) one factor at a time.
    double c[4] = {0.0, 0.0, 0.0, 0.0};
    for (std::size_t i = n; i-- > 0;) {
        // c := c * (t - t_i) + dd[i], with t - t_i = x + (t1 - t_i).
        const double shift = t1 - m_fixes[1 + i].t;
        double next[4] = {0.0, 0.0, 0.0, 0.0};
        for (std::size_t k = 0; k < 4; ++k) {
            next[k] += c[k] * shift;
            if (k + 1 < 4)
                next[k + 1] += c[k];
        }
        next[0] += dd[i];
        std::copy(next, next + 4, c);
    }
    Piece p{m_fixes[0].t, t1, t1, {c[0], c[1], c[2], c[3]}};
    // Back from the first moving fix to where the curve comes down to 0: the start.
    constexpr int kSteps = 1000;
    const double span = t1 - m_fixes[0].t;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = t1 - span * i / kSteps;
        if (p.Speed(t) <= 0.0) {
            p.t0 = Bisect(t, t1, [&](double u) { return p.Speed(u); });
            return p;
        }
    }
    // Still moving at the fix at rest: even acceleration from that fix.
    return Piece{m_fixes[0].t, t1, m_fixes[0].t, {0.0, m_fixes[1].v / span, 0.0, 0.0}};
}

CPreciseRunTimer::Piece CPreciseRunTimer::PieceAt(std::size_t k) const
{
    const Sample& a = m_fixes[k];
    const Sample& b = m_fixes[k + 1];
    Piece line{a.t, b.t, a.t, {a.v, (b.v - a.v) / (b.t - a.t), 0.0, 0.0}};
    // The third fix: the one before, or for the first moving interval the one after.
    const Sample* c = k >= 2 ? &m_fixes[k - 1] : k + 2 < m_fixes.size() ? &m_fixes[k + 2] : nullptr;
    if (!c)
        return line;
    Piece q{a.t, b.t, a.t, {0.0, 0.0, 0.0, 0.0}};
    FitParabola({a.t, a.v}, {b.t, b.v}, {c->t, c->v}, a.t, &q.c[0], &q.c[1], &q.c[2]);
    // A parabola with its vertex inside the interval leaves the band between the two speeds.
    if (q.c[2] != 0.0) {
        const double vertex = -q.c[1] / (2 * q.c[2]);
        if (vertex > 0.0 && vertex < b.t - a.t)
            return line;
    }
    return q;
}

void CPreciseRunTimer::Evaluate()
{
    const double rollout = m_bRollout ? kRolloutM : 0.0;
    const double targetDistance = m_dTargetDistance + rollout;
    std::optional<double> clock;  // the clock's start
    std::optional<double> atSpeed;
    std::optional<double> atDistance;
    double covered = 0.0;  // m up to the piece's start
    for (std::size_t k = 0; k + 1 < m_fixes.size(); ++k) {
        const Piece p = k == 0 ? FirstPiece() : PieceAt(k);
        if (k == 0 && !m_bRollout)
            clock = p.t0;
        if (!atSpeed && m_fixes[k + 1].v >= m_dTargetSpeed)
            atSpeed = p.Speed(p.t0) >= m_dTargetSpeed
                ? p.t0
                : Bisect(p.t0, p.t1, [&](double t) { return p.Speed(t) - m_dTargetSpeed; });
        const double end = covered + p.Distance(p.t1);
        if (!clock && end >= rollout)
            clock = Bisect(p.t0, p.t1, [&](double t) { return covered + p.Distance(t) - rollout; });
        if (!atDistance && end >= targetDistance)
            atDistance
                = Bisect(p.t0, p.t1, [&](double t) { return covered + p.Distance(t) - targetDistance; });
        covered = end;
    }
    m_clock = clock;
    if (!clock)
        return;
    if (atSpeed)
        m_results.timeToSpeed = std::max(0.0, *atSpeed - *clock);
    if (atDistance)
        m_results.timeToDistance = std::max(0.0, *atDistance - *clock);
    // Done; the fixes stay for SpeedAt until the next fix at rest or start clears them.
    if (m_results.timeToSpeed && m_results.timeToDistance)
        m_bRunning = false;
}

double CPreciseRunTimer::LeftRest() const
{
    return HasModel() ? FirstPiece().t0 : 0.0;
}

double CPreciseRunTimer::SpeedAt(double t) const
{
    if (!HasModel())
        return 0.0;
    if (t >= m_fixes.back().t)
        return m_fixes.back().v;
    if (t < m_fixes[1].t) {
        const Piece p = FirstPiece();
        return t < p.t0 ? 0.0 : p.Speed(t);
    }
    // The interval from moving fix k to k + 1 that holds t.
    const auto after = std::upper_bound(m_fixes.begin() + 1, m_fixes.end(), t,
                                        [](double x, const Sample& s) { return x < s.t; });
    return PieceAt(static_cast<std::size_t>(after - m_fixes.begin()) - 1).Speed(t);
}
