#pragma once

#include "common/Result.h"

#include <QStringList>

namespace tillwise::base {
class Prompter;
}

namespace tillwise::store {

/// Shows what writing ROM images gave: each warning under "Create ROM Config" with the
/// information icon, or the error that stopped it.
void showRomImageResult(base::Prompter& prompter, const Result<QStringList>& result);

} // namespace tillwise::store
