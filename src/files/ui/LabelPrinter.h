#pragma once

#include "common/Result.h"
#include "files/ShelfLabels.h"

#include <QSizeF>

#include <functional>
#include <vector>

class QPrinter;

namespace tillwise::files {

class FileEditorWindow;

/// Prints shelf labels (drawn by `ShelfLabels::draw`) and runs the editor's label commands.
namespace LabelPrinter {

/// Prints to a set-up printer. "Printer already printing" while another label job runs.
Status print(QPrinter& printer, const std::vector<ShelfLabels::Label>& labels,
    const ShelfLabels::Settings& settings);

/// The editor's popup commands "Print Label" and "Print Changed Label": the repeat dialog,
/// the print dialog (`choosePrinter` replaces it), then the labels.
void printFromEditor(FileEditorWindow& window, bool changedOnly,
    const std::function<bool(QPrinter& printer, bool selection)>& choosePrinter = {});

} // namespace LabelPrinter

} // namespace tillwise::files
