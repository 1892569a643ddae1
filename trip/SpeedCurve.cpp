#include "trip/SpeedCurve.h"

#include <algorithm>
#include <cmath>

namespace {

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

// The polynomial through samples[first .. first + n - 1] (n up to 4) as coefficients of
// (t - origin), from Newton's divided differences.
void Interpolate(const std::vector<CSpeedCurve::Sample>& samples, std::size_t first, std::size_t n,
                 double origin, double c[4])
{
    double dd[4];
    for (std::size_t i = 0; i < n; ++i)
        dd[i] = samples[first + i].v;
    for (std::size_t j = 1; j < n; ++j)
        for (std::size_t i = n - 1; i >= j; --i)
            dd[i] = (dd[i] - dd[i - 1]) / (samples[first + i].t - samples[first + i - j].t);
    // Horner on the Newton form, shifting the basis (t - t_k) to (t - origin) one factor at a time.
    std::fill(c, c + 4, 0.0);
    for (std::size_t i = n; i-- > 0;) {
        // c := c * (t - t_i) + dd[i], with t - t_i = x + (origin - t_i).
        const double shift = origin - samples[first + i].t;
        double next[4] = {0.0, 0.0, 0.0, 0.0};
        for (std::size_t k = 0; k < 4; ++k) {
            next[k] += c[k] * shift;
            if (k + 1 < 4)
                next[k + 1] += c[k];
        }
        next[0] += dd[i];
        std::copy(next, next + 4, c);
    }
}

// The least-squares polynomial of the given degree (up to 3) through samples[first .. last],
// as coefficients of (t - origin); false when the fixes cannot fix it (too few distinct times).
bool FitLeastSquares(const std::vector<CSpeedCurve::Sample>& samples, std::size_t first, std::size_t last,
                     int degree, double origin, double c[4])
{
    const int n = degree + 1;
    double m[4][5] = {};  // the normal equations, augmented
    for (std::size_t i = first; i <= last; ++i) {
        const double x = samples[i].t - origin;
        const double powers[4] = {1.0, x, x * x, x * x * x};
        for (int r = 0; r < n; ++r) {
            for (int k = 0; k < n; ++k)
                m[r][k] += powers[r] * powers[k];
            m[r][4] += powers[r] * samples[i].v;
        }
    }
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(m[r][col]) > std::abs(m[pivot][col]))
                pivot = r;
        if (std::abs(m[pivot][col]) < 1e-12)
            return false;
        std::swap(m[col], m[pivot]);
        for (int r = 0; r < n; ++r) {
            if (r == col)
                continue;
            const double f = m[r][col] / m[col][col];
            for (int k = col; k < 5; ++k)
                m[r][k] -= f * m[col][k];
        }
    }
    std::fill(c, c + 4, 0.0);
    for (int r = 0; r < n; ++r)
        c[r] = m[r][4] / m[r][r];
    return true;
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

double CSpeedCurve::Piece::Speed(double t) const
{
    if (t >= tRest)
        return 0.0;
    const double x = t - origin;
    return c[0] + (c[1] + (c[2] + c[3] * x) * x) * x;
}

double CSpeedCurve::Piece::Distance(double t) const
{
    const auto integral
        = [this](double x) { return (c[0] + (c[1] / 2 + (c[2] / 3 + c[3] / 4 * x) * x) * x) * x; };
    return (integral(std::min(t, tRest) - origin) - integral(t0 - origin)) / kKmhPerMs;
}

void CSpeedCurve::Add(double t, double kmh)
{
    m_samples.push_back({t, kmh});
    const std::size_t n = m_samples.size();
    if (n < 2)
        return;
    // Piece k rests on fixes k - 1 to k + 2, the one leaving rest on fixes 0 to 4: only the
    // last few can change with a new fix.
    const bool fitting = StartsFromRest() && m_samples[n - 1].t <= m_samples[1].t + kFitSpan;
    // The start rests on up to five moving fixes (four, and one to tell a change of gear).
    const std::size_t first = n <= 6 || fitting ? 0 : n - 4;
    m_pieces.resize(n - 1);
    for (std::size_t k = first; k + 1 < n; ++k)
        m_pieces[k] = k == 0 && StartsFromRest()                ? LeavingRest()
            : m_samples[k].v > 0.0 && m_samples[k + 1].v == 0.0 ? ComingToRest(k)
                                                                : Between(k);
    m_covered.resize(n);
    m_covered[0] = 0.0;
    for (std::size_t k = first; k + 1 < n; ++k)
        m_covered[k + 1] = m_covered[k] + m_pieces[k].Distance(m_pieces[k].t1);
}

void CSpeedCurve::Clear()
{
    m_samples.clear();
    m_pieces.clear();
    m_covered.clear();
}

CSpeedCurve::Piece CSpeedCurve::LeavingRest() const
{
    const double t1 = m_samples[1].t;
    // Dense fixes: the least-squares cubic through those of the first kFitSpan, which their
    // noise does not throw about as it would a polynomial through four of them.
    std::size_t dense = 1;
    while (dense + 1 < m_samples.size() && m_samples[dense + 1].v > 0.0
           && m_samples[dense + 1].t <= t1 + kFitSpan)
        ++dense;
    Piece p{m_samples[0].t, t1, t1, {0.0, 0.0, 0.0, 0.0}};
    if (dense >= kDenseFixes && FitLeastSquares(m_samples, 1, dense, 3, t1, p.c))
        return FromRest(p);
    // Sparse fixes: the polynomial through the first four (a cubic), but only through the fixes
    // before a change of gear: a gain of speed per second that drops by more than kShiftStep
    // and rises again by as much in the interval after is a moment without acceleration (the
    // clutch down), which a polynomial through the fixes after it would carry back to the start.
    const auto gain = [&](std::size_t i) {
        return (m_samples[i + 1].v - m_samples[i].v) / (m_samples[i + 1].t - m_samples[i].t);
    };
    std::size_t n = std::min<std::size_t>(4, m_samples.size() - 1);
    for (std::size_t i = 2; i < n && i + 2 < m_samples.size() && m_samples[i + 2].v > 0.0; ++i)
        if (gain(i) < gain(i - 1) * (1.0 - kShiftStep) && gain(i + 1) > gain(i) * (1.0 + kShiftStep)) {
            n = i;
            break;
        }
    Interpolate(m_samples, 1, n, t1, p.c);
    return FromRest(p);
}

CSpeedCurve::Piece CSpeedCurve::FromRest(Piece p) const
{
    const double t1 = p.t1;
    // Back from the first moving fix to where the curve comes down to 0: the start.
    constexpr int kSteps = 1000;
    const double span = t1 - m_samples[0].t;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = t1 - span * i / kSteps;
        if (p.Speed(t) <= 0.0) {
            p.t0 = Bisect(t, t1, [&](double u) { return p.Speed(u); });
            return p;
        }
    }
    // Still moving at the fix at rest: even acceleration from that fix.
    return Piece{m_samples[0].t, t1, m_samples[0].t, {0.0, m_samples[1].v / span, 0.0, 0.0}};
}

CSpeedCurve::Piece CSpeedCurve::ComingToRest(std::size_t k) const
{
    // The moving fixes up to k, back to the fix at rest a start left, at most four.
    std::size_t n = 1;
    while (n < 4 && n <= k && m_samples[k - n].v > 0.0)
        ++n;
    const Sample& last = m_samples[k];
    const Sample& rest = m_samples[k + 1];
    Piece p{last.t, rest.t, last.t, {0.0, 0.0, 0.0, 0.0}};
    // Dense fixes: the least-squares cubic through those of the last kFitSpan, as at a start.
    std::size_t dense = 1;
    while (dense <= k && m_samples[k - dense].v > 0.0 && m_samples[k - dense].t >= last.t - kFitSpan)
        ++dense;
    if (dense < kDenseFixes || !FitLeastSquares(m_samples, k + 1 - dense, k, 3, last.t, p.c))
        Interpolate(m_samples, k + 1 - n, n, last.t, p.c);
    // On from the last moving fix to where the curve comes down to 0: the stop.
    constexpr int kSteps = 1000;
    const double span = rest.t - last.t;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = last.t + span * i / kSteps;
        if (p.Speed(t) <= 0.0) {
            p.tRest = Bisect(t - span / kSteps, t, [&](double u) { return -p.Speed(u); });
            return p;
        }
    }
    // Not down to 0 before the fix at rest: even deceleration to it.
    return Piece{last.t, rest.t, last.t, {last.v, -last.v / span, 0.0, 0.0}};
}

CSpeedCurve::Piece CSpeedCurve::Between(std::size_t k) const
{
    const Sample& a = m_samples[k];
    const Sample& b = m_samples[k + 1];
    Piece line{a.t, b.t, a.t, {a.v, (b.v - a.v) / (b.t - a.t), 0.0, 0.0}};
    // The third fix: the one before, unless that is none or the fix at rest the curve leaves;
    // then the one after.
    const Sample* c = nullptr;
    if (k >= (StartsFromRest() ? 2u : 1u))
        c = &m_samples[k - 1];
    else if (k + 2 < m_samples.size())
        c = &m_samples[k + 2];
    else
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

double CSpeedCurve::Start() const
{
    return m_pieces.empty() ? (m_samples.empty() ? 0.0 : m_samples[0].t) : m_pieces[0].t0;
}

std::size_t CSpeedCurve::PieceAt(double t) const
{
    // The interval from fix k to k + 1 that holds t, for Start() <= t < the last fix.
    const auto after = std::upper_bound(m_samples.begin() + 1, m_samples.end(), t,
                                        [](double x, const Sample& s) { return x < s.t; });
    return static_cast<std::size_t>(after - m_samples.begin()) - 1;
}

double CSpeedCurve::SpeedAt(double t) const
{
    if (m_samples.empty())
        return 0.0;
    if (!HasCurve() || t < Start())
        return m_samples.front().v;
    if (t >= m_samples.back().t)
        return m_samples.back().v;
    return m_pieces[PieceAt(t)].Speed(t);
}

double CSpeedCurve::DistanceAt(double t) const
{
    if (!HasCurve())
        return 0.0;
    if (t < Start())
        return (t - Start()) * m_samples.front().v / kKmhPerMs;
    if (t >= m_samples.back().t)
        return m_covered.back() + (t - m_samples.back().t) * m_samples.back().v / kKmhPerMs;
    const std::size_t k = PieceAt(t);
    return m_covered[k] + m_pieces[k].Distance(t);
}

std::optional<double> CSpeedCurve::TimeAtSpeed(double kmh, Direction direction, double from) const
{
    // Below 0 when the speed has not reached kmh yet.
    const auto beyond = [&](double v) { return direction == Direction::Rising ? v - kmh : kmh - v; };
    for (std::size_t k = 0; k < m_pieces.size(); ++k) {
        const Piece& p = m_pieces[k];
        if (p.t1 < from || beyond(m_samples[k + 1].v) < 0)
            continue;
        const double lo = std::max(p.t0, from);
        if (beyond(p.Speed(lo)) >= 0)
            return lo;
        const double t = Bisect(lo, p.t1, [&](double u) { return beyond(p.Speed(u)); });
        return std::max(lo, Refined(t, kmh, direction));
    }
    return std::nullopt;
}

double CSpeedCurve::Refined(double t, double kmh, Direction direction) const
{
    // Between dense fixes a crossing follows the noise of the two or three fixes around it: the
    // parabola fitted to the moving fixes near it is surer.
    const auto near = [&](const Sample& s) { return s.v > 0.0 && std::abs(s.t - t) <= kCrossWindow; };
    const auto firstNear = std::find_if(m_samples.begin(), m_samples.end(), near);
    if (firstNear == m_samples.end())
        return t;
    auto lastNear = firstNear;
    while (lastNear + 1 != m_samples.end() && near(*(lastNear + 1)))
        ++lastNear;
    if (lastNear - firstNear + 1 < static_cast<std::ptrdiff_t>(kDenseFixes) - 1)
        return t;
    double c[4];
    const auto first = static_cast<std::size_t>(firstNear - m_samples.begin());
    const auto last = static_cast<std::size_t>(lastNear - m_samples.begin());
    if (!FitLeastSquares(m_samples, first, last, 2, t, c))
        return t;
    // The parabola's crossing by Newton's method from t, where it starts close.
    const auto speed = [&](double x) { return c[0] + (c[1] + c[2] * x) * x; };
    double x = 0.0;
    for (int i = 0; i < 8; ++i) {
        const double slope = c[1] + 2 * c[2] * x;
        if ((direction == Direction::Rising ? slope <= 0.0 : slope >= 0.0))
            return t;
        x -= (speed(x) - kmh) / slope;
    }
    // Noise moves a crossing by about the speed noise over the curve's slope there; a fit that
    // moves it further has smoothed a corner (a change of gear) away, where the fixes are right.
    constexpr double kH = 0.02;  // s
    const double curveSlope = std::abs(SpeedAt(t + kH) - SpeedAt(t - kH)) / (2 * kH);
    if (!std::isfinite(x) || std::abs(x) * curveSlope > kNoiseKmh)
        return t;
    return t + x;
}

std::optional<double> CSpeedCurve::TimeAtDistance(double metres) const
{
    for (std::size_t k = 0; k < m_pieces.size(); ++k) {
        if (m_covered[k + 1] < metres)
            continue;
        const Piece& p = m_pieces[k];
        return Bisect(p.t0, p.t1, [&](double t) { return m_covered[k] + p.Distance(t) - metres; });
    }
    return std::nullopt;
}
