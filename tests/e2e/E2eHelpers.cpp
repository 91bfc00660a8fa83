/*
 * Launches regsim and takes the endpoint from the first line it prints, and rewrites selected
 * application files of a container archive in place between opening and closing it.
 */
#include "E2eHelpers.h"

#include "store/ContainerArchive.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace tillwise::store;

Sim startSim(const QStringList& arguments)
{
    Sim sim { std::make_unique<RegsimProcess>(arguments), {} };
    // A process that did not start is returned with an empty endpoint, which callers check as "not
    // serving".
    if (!sim.process->started())
        return sim;
    const QString line = sim.process->line();
    static const QRegularExpression udp(QStringLiteral("^udp: (\\S+) register"));
    static const QRegularExpression pty(QStringLiteral("^pty: (\\S+)$"));
    if (const auto m = udp.match(line); m.hasMatch())
        sim.endpoint = m.captured(1);
    else if (const auto p = pty.match(line); p.hasMatch())
        sim.endpoint = p.captured(1);
    return sim;
}

void editContainer(const QString& container,
    const std::function<void(const QString&, QByteArray&)>& edit, const QStringList& extensions)
{
    ContainerArchive vcc;
    const tillwise::Status opened = vcc.open(container);
    ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().text);
    // chopped(4) strips a four-character suffix such as ".V04", so base + ext names each sibling
    // file of the working application.
    const QString base = vcc.workingApplicationPath().chopped(4);
    for (const QString& ext : extensions) {
        QFile file(base + ext);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << qPrintable(ext);
        QByteArray bytes = file.readAll();
        edit(ext, bytes);
        // Seeking back to 0 makes the write overwrite the bytes just read instead of appending
        // after them.
        file.seek(0);
        file.write(bytes);
    }
    const tillwise::Status closed = vcc.close();
    ASSERT_TRUE(closed.ok()) << qPrintable(closed.error().text);
}
