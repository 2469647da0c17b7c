// The export size dialog.
#include "app/ExportSizeDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>

namespace norvane {

// Runs a modal form with three number fields, filled from the caller's current size, and hands
// back the chosen size after a last clamp. The dialog lives on the stack and takes its child
// widgets with it, so the values are read before the function returns. Cancel, Esc and the close
// button give an empty result.
std::optional<ExportSize> ChooseExportSize(QWidget* parent, const ExportSize& current)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ExportSizeDialog"));
    dialog.setWindowTitle(QStringLiteral("Export plot at size"));
    auto* form = new QFormLayout(&dialog);
    auto* width = new QSpinBox(&dialog);
    width->setObjectName(QStringLiteral("ExportWidth"));
    width->setRange(MinExportWidth, MaxExportWidth);
    // The range must come first: setValue clamps to the range in force, and a new spin box ends at
    // 99.
    width->setValue(current.width);
    auto* height = new QSpinBox(&dialog);
    height->setObjectName(QStringLiteral("ExportHeight"));
    height->setRange(MinExportHeight, MaxExportHeight);
    height->setValue(current.height);
    auto* scale = new QDoubleSpinBox(&dialog);
    scale->setObjectName(QStringLiteral("ExportScale"));
    scale->setRange(MinExportScale, MaxExportScale);
    // The arrows move by 0.5, but a typed 1.25 within the range is kept, thanks to the two
    // decimals.
    scale->setSingleStep(0.5);
    scale->setDecimals(2);
    scale->setValue(current.scale);
    form->addRow(QStringLiteral("&Width (units):"), width);
    form->addRow(QStringLiteral("&Height (units):"), height);
    // A PNG has width x scale pixels; 2 at 96 units per inch prints at 192 dpi.
    form->addRow(QStringLiteral("&Pixels per unit (PNG):"), scale);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ClampedExportSize({width->value(), height->value(), scale->value()});
}

}  // namespace norvane
