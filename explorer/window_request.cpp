#include "explorer/explorer_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

#include "explorer/window_parts.h"
#include "io/number_text.h"
#include "io/parameter_range.h"

// The request the controls ask for, and the table of measurements they edit.
namespace explorer {

void ExplorerWindow::FillTable(const std::vector<MeasurementRow>& rows) {
    const bool was = filling_;
    filling_ = true;
    table_->setRowCount(static_cast<int>(rows.size()));
    outliers_->setMaximum(std::max(0, static_cast<int>(rows.size()) - 1));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double v[4] = {rows[i].t1, rows[i].t2, rows[i].y1, rows[i].y2};
        for (int c = 0; c < 4; ++c) table_->setItem(static_cast<int>(i), c, new QTableWidgetItem(Number(v[c])));
    }
    filling_ = was;
}

std::optional<PavingRequest> ExplorerWindow::Request(QString& error) const {
    PavingRequest r;
    // Filled from the controls, not the built-in problem's.
    r.rows.clear();
    r.names.clear();
    r.initial.clear();
    r.engine = arithmetic_->currentIndex() == 1 ? Engine::proven : Engine::estimated;
    r.epsilon = Epsilon();
    for (int i = 0; i < table_->rowCount(); ++i) {
        double v[4];
        for (int c = 0; c < 4; ++c) {
            const QTableWidgetItem* item = table_->item(i, c);
            // The numbers of the data files: decimals with a point, or hex floats.
            const bool ok = item != nullptr && ParseNumber(item->text().trimmed().toStdString(), v[c]);
            if (!ok || !std::isfinite(v[c])) {
                error = QString("row %1, column %2: not a finite number").arg(i + 1).arg(c + 1);
                return std::nullopt;
            }
        }
        if (!(v[0] <= v[1]) || !(v[2] <= v[3])) {
            error = QString("row %1: each interval's low bound comes first").arg(i + 1);
            return std::nullopt;
        }
        r.rows.push_back({v[0], v[1], v[2], v[3]});
    }
    if (r.rows.empty()) {
        error = "no measurement";
        return std::nullopt;
    }
    for (const QString& text : parameters_->text().split(' ', Qt::SkipEmptyParts)) {
        ParameterRange p;
        if (!ParseParameterRange(text.toStdString(), p) || p.name == "t") {
            error = "initial box: '" + text + "' is not NAME=LO,HI with LO <= HI";
            return std::nullopt;
        }
        r.names.push_back(p.name);
        r.initial.emplace_back(p.lo, p.hi);
    }
    const QString model = model_->text().trimmed();
    if (model.isEmpty()) {
        if (r.names != std::vector<std::string>{"p1", "p2"}) {
            error = "initial box: the built-in model takes p1 and p2";
            return std::nullopt;
        }
    } else {
        if (r.names.empty() || r.names.size() > static_cast<std::size_t>(model::max_parameters)) {
            error = QString("initial box: name 1 to %1 parameters").arg(model::max_parameters);
            return std::nullopt;
        }
        auto program = std::make_shared<model::Program>();
        model::CompileError compile_error;
        if (!model::Compile(model.toStdString(), r.names, *program, compile_error)) {
            error = "model: " + QString::fromStdString(model::Describe(model.toStdString(), compile_error)).section('\n', 0, 0);
            return std::nullopt;
        }
        r.program = std::move(program);
        r.engine = Engine::model;
    }
    r.outliers = IsProven(r) ? std::min(outliers_->value(), static_cast<int>(r.rows.size()) - 1) : 0;
    // What the controls cannot rule out themselves, such as a name given twice.
    if (const std::optional<std::string> wrong = Validate(r)) {
        error = QString::fromStdString(*wrong);
        return std::nullopt;
    }
    return r;
}

}  // namespace explorer
