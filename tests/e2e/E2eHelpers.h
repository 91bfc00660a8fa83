#pragma once

#include "RegsimProcess.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

/// A regsim process with the endpoint it printed first.
struct Sim {
    std::unique_ptr<RegsimProcess> process;
    QString endpoint; ///< "127.0.0.1:PORT" or the pseudo-terminal's path; empty: not serving

    int terminate() { return process->terminate(); }
};

/// Starts regsim; the first line of its output names the UDP port or the pseudo-terminal.
Sim startSim(const QStringList& arguments);

/// Rewrites files of a container through `edit` (extension, bytes).
void editContainer(const QString& container,
    const std::function<void(const QString&, QByteArray&)>& edit, const QStringList& extensions);
