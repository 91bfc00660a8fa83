/*
 * Prints shelf labels for the file editor. printFromEditor asks for the repeat and scale settings,
 * lets the user or a supplied hook set up the printer, and builds the labels from the editor's
 * rows. It hands them to print, which paints them through ShelfLabels::draw. A module-wide flag
 * keeps one label job running at a time.
 */
#include "files/ui/LabelPrinter.h"

#include "base/AppContext.h"

#include "base/Errors.h"
#include "base/Prompter.h"
#include "base/UiTextTable.h"
#include "files/FieldCodes.h"
#include "files/FileEditor.h"
#include "files/ui/FileEditorWindow.h"
#include "files/ui/LabelRepeatDialog.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

using namespace tillwise::base;

namespace tillwise::files {

namespace LabelPrinter {

namespace {
bool s_printing = false;
} // namespace

Status print(QPrinter& printer, const std::vector<ShelfLabels::Label>& labels,
    const ShelfLabels::Settings& settings)
{
    // A second call while a job is running is refused with the Refused kind, which printFromEditor
    // shows as a plain warning rather than a file error.
    if (s_printing)
        return Error { uiTextOr(1094, "Printer already printing"), 0, ErrorKind::Refused };
    s_printing = true;
    QPainter painter;
    const bool started = painter.begin(&printer);
    if (started) {
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        ShelfLabels::draw(painter, printer.resolution(), page.size(), labels, settings,
            [&printer] { return printer.newPage(); });
        painter.end();
    }
    // The flag is cleared before either return, so a failed start does not block later jobs.
    s_printing = false;
    if (!started)
        return fileError(ErrorKind::FileWrite, printer.outputFileName());
    return Status::success();
}

void printFromEditor(FileEditorWindow& window, bool changedOnly,
    const std::function<bool(QPrinter& printer, bool selection)>& choosePrinter)
{
    FileEditor& editor = window.editor();
    LabelRepeatDialog dialog(window.app(), window.labelSettings(),
        editor.columnOf(FieldCodes::ExtraCaption) >= 0, &window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog's choices are stored in the window even if the print dialog is cancelled
    // afterwards.
    window.labelSettings() = dialog.settings();
    const std::vector<int> selected = window.selectedRows();
    // Printing a selection is offered only when more than one row is selected. If the user picks
    // another range, an empty row list is passed instead of the selection.
    const bool selection = selected.size() > 1;
    QPrinter printer;
    const bool chosen = choosePrinter ? choosePrinter(printer, selection) : [&] {
        QPrintDialog print(&printer, &window);
        print.setOption(QAbstractPrintDialog::PrintSelection, selection);
        return print.exec() == QDialog::Accepted;
    }();
    if (!chosen)
        return;
    const bool onlySelection = printer.printRange() == QPrinter::Selection;
    const Status printed = print(printer,
        ShelfLabels::labels(editor, onlySelection ? selected : std::vector<int>(), changedOnly,
            window.labelSettings(), window.openedStock()),
        window.labelSettings());
    if (!printed && printed.error().kind == ErrorKind::Refused)
        window.app().prompter().message(
            QStringLiteral("!"), printed.error().text, Prompter::Icon::Warning);
    else
        showIfFailed(window.app().prompter(), printed);
}

} // namespace LabelPrinter

} // namespace tillwise::files
