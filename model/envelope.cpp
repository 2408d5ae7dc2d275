#include "model/envelope.h"

#include <algorithm>

#include "model/model_paver.h"

namespace model {

EnvelopeKeeper::EnvelopeKeeper(const Program& program, MeasurementRows measurements) : program_(program) {
    for (const MeasurementRow& m : measurements) {
        std::vector<Slice> row;
        const int n = m.t2 > m.t1 ? slices : 1;
        double from = m.t1;
        for (int k = 1; k <= n; ++k) {
            const double to = k == n ? m.t2 : std::max(from, m.t1 + (m.t2 - m.t1) * k / n);
            row.push_back({Interval(from, to), rigorous::Empty()});
            from = to;
        }
        slices_.push_back(std::move(row));
    }
}

void EnvelopeKeeper::Reset() {
    for (std::vector<Slice>& row : slices_)
        for (Slice& s : row) s.y = rigorous::Empty();
}

void EnvelopeKeeper::Widen(const box& X) {
    Parameters p;
    for (int i = 1; i <= X.dim; ++i) p.emplace_back(Inf(X[i]), Sup(X[i]));
    for (std::vector<Slice>& row : slices_)
        for (Slice& s : row) s.y = Hull(s.y, ModelOver(program_, p, s.t, values_));
}

void EnvelopeKeeper::Accepted(const box& X, const Explained&, Acceptance, int) { Widen(X); }
void EnvelopeKeeper::Inside(const box& X, const Explained&, int) { Widen(X); }

}  // namespace model
