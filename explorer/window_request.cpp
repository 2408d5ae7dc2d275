/*
 * Carries measurements into the table widget and back out of the controls. FillTable writes rows
 * as text cells, and Request gathers the cells and the other controls into a ControlTexts, which
 * RequestOf turns into a paving request or a message.
 */
#include "explorer/explorer_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>

#include "explorer/window_parts.h"
#include "explorer/control_request.h"

// The request the controls ask for, and the table of measurements they edit.
namespace explorer {

void ExplorerWindow::FillTable(const std::vector<MeasurementRow>& rows) {
    const bool was = filling_;
    // The old value is restored at the end instead of false, so a call made while filling_ is
    // already set leaves it set.
    filling_ = true;
    table_->setRowCount(static_cast<int>(rows.size()));
    // One row must stay in: 5 rows allow 4 outliers, and an empty table allows 0, not -1.
    outliers_->setMaximum(std::max(0, static_cast<int>(rows.size()) - 1));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double v[4] = {rows[i].t1, rows[i].t2, rows[i].y1, rows[i].y2};
        for (int c = 0; c < 4; ++c) table_->setItem(static_cast<int>(i), c, new QTableWidgetItem(Number(v[c])));
    }
    filling_ = was;
}

std::optional<PavingRequest> ExplorerWindow::Request(QString& error) const {
    ControlTexts controls;
    controls.epsilon = Epsilon();
    controls.proven = arithmetic_->currentIndex() == 1;
    controls.outliers = outliers_->value();
    for (int i = 0; i < table_->rowCount(); ++i) {
        std::array<std::string, 4>& row = controls.table.emplace_back();
        // A cell without an item leaves its text empty.
        for (int c = 0; c < 4; ++c)
            if (const QTableWidgetItem* item = table_->item(i, c)) row[static_cast<std::size_t>(c)] = item->text().toStdString();
    }
    controls.box = parameters_->text().toStdString();
    controls.model = model_->text().toStdString();
    std::string wrong;
    std::optional<PavingRequest> request = RequestOf(controls, wrong);
    if (!request) error = QString::fromStdString(wrong);
    return request;
}

}  // namespace explorer
