#pragma once

#include "common/Result.h"

#include <QStringList>

namespace tillwise::store {

/// Shows what writing ROM images gave: each warning under "Create ROM Config" with the
/// information icon, or the error that stopped it.
void showRomImageResult(const Result<QStringList>& result);

} // namespace tillwise::store
