/*
 * Runs the `keyboard` command, which lists the keys of one level of an application's keyboard, and
 * the `keyboard-package` command, which writes the application's default keyboard package to a
 * file. Both open the application with `enter`, do their work and close it again with `leave`
 * without saving, so the application file is only read. `kindName` and the record column turn each
 * key code into the kind of key and the record it refers to.
 */
#include "KeyboardCommand.h"

#include "CommandRegistry.h"

#include "base/AppContext.h"
#include "base/Errors.h"
#include "base/UiTextTable.h"
#include "keyboard/DefaultKeyboardPackage.h"
#include "keyboard/KeyCodes.h"
#include "keyboard/KeyboardGrid.h"
#include "keyboard/KeyboardLayout.h"
#include "keyboard/KeyboardTypes.h"
#include "shell/ShellContext.h"
#include "store/ApplicationStore.h"

#include <QFileInfo>

using namespace tillwise;
using namespace tillwise::base;
using namespace tillwise::keyboard;
using namespace tillwise::store;

namespace {
CommandRegistration<KeyboardCommand> keyboardRegistration;
CommandRegistration<KeyboardPackageCommand> packageRegistration;

constexpr int kFailed = 1;
constexpr int kUsage = 2;

// Opens the application for reading; its working copy is dropped again by `leave`.
bool enter(ApplicationStore& store, const QString& file, QTextStream& err)
{
    const Status loaded = store.load(QFileInfo(file).absoluteFilePath());
    // A load that reports success but leaves no application open still fails, with a message
    // naming the file.
    if (!loaded.ok() || !store.isOpen()) {
        err << (loaded.ok() ? QStringLiteral("The application could not be opened: ") + file
                            : loaded.error().text)
            << QLatin1Char('\n');
        return false;
    }
    return true;
}

void leave(ApplicationStore& store)
{
    // The container is discarded only when one is open; the path is cleared in either case.
    if (store.containerOpen())
        store.discardContainer();
    store.clearPath();
}

QString kindName(int code)
{
    // Code 0 is an empty key and is shown as "-".
    if (code == 0)
        return QStringLiteral("-");
    if (KeyCodes::findFixedFunction(code) || KeyCodes::keyKindOfCode(code) == 0)
        return uiTextOr(316, "Fixed Function");
    // The code's offset is matched against the base of each known key kind; the kind's text is
    // shown without its '&' characters, and a code with no matching kind is shown as a fixed
    // function.
    const int base = KeyCodes::codeOffset(code);
    for (const KeyCodes::KeyKind& kind : KeyCodes::keyKinds()) {
        if (kind.base == base)
            return uiText(kind.textId).remove(QLatin1Char('&'));
    }
    return uiTextOr(316, "Fixed Function");
}

} // namespace

int KeyboardCommand::run(tillwise::shell::ShellContext& program, const QStringList& arguments,
    QTextStream& out, QTextStream& err)
{
    QString file;
    int level = 1;
    bool extra = false;
    // The first argument that does not start with "--" is the application; a second plain
    // argument, an unknown option or a --level with no value is a usage error.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--extra")) {
            extra = true;
        } else if (argument == QLatin1String("--level") && i + 1 < arguments.size()) {
            bool ok = false;
            level = arguments.at(++i).toInt(&ok);
            if (!ok || level < 1) {
                err << QStringLiteral("--level takes a level number from 1\n");
                return kUsage;
            }
        } else if (file.isEmpty() && !argument.startsWith(QLatin1String("--"))) {
            file = argument;
        } else {
            err << QStringLiteral("Usage: tillwise-cli keyboard APP [--level N] [--extra]\n");
            return kUsage;
        }
    }
    if (file.isEmpty()) {
        err << QStringLiteral("Usage: tillwise-cli keyboard APP [--level N] [--extra]\n");
        return kUsage;
    }
    if (!enter(program.store(), file, err))
        return kFailed;
    ApplicationStore& store = program.store();
    ApplicationConfig config = store.config();
    int status = 0;
    {
        // The layout lives in its own block so it is destroyed before `leave` closes the
        // application it reads from.
        KeyboardLayout layout(config, { program.store().path(), extra, {} });
        const Status opened = layout.open();
        Status selected;
        if (!opened) {
            err << opened.error().text << QLatin1Char('\n');
            status = kFailed;
        } else if (level > layout.levelCount()) {
            err << QStringLiteral("The keyboard has %1 level(s)\n").arg(layout.levelCount());
            status = kFailed;
        } else if (selected = layout.selectLevel(level - 1); !selected) {
            err << selected.error().text << QLatin1Char('\n');
            status = kFailed;
        } else {
            const int type = layout.type();
            out << QStringLiteral("Keyboard type %1: %2, level %3 of %4\n")
                       .arg(type)
                       .arg(uiText(KeyboardTypes::keyboardTypeInfo(type).nameTextId))
                       .arg(level)
                       .arg(layout.levelCount());
            out << QStringLiteral("Key#").leftJustified(6)
                << QStringLiteral("Code").rightJustified(6) << QStringLiteral("  ")
                << QStringLiteral("Kind").leftJustified(22)
                << QStringLiteral("Record").rightJustified(7) << QStringLiteral("  Text\n");
            // Every key number of the keyboard type is tried in order; a number is skipped when
            // the grid has no cell for it or the layout's key at that cell has a different index.
            const int keys = KeyboardTypes::keyNumberListLength(type);
            for (int index = 0; index < keys; ++index) {
                int row = 0;
                int column = 0;
                if (!KeyboardGrid::placeOfKey(type, index, &row, &column)
                    || layout.keyIndex(row, column) != index)
                    continue;
                const int code = layout.keyCode(row, column);
                // Only a nonzero code with a key kind that is not a fixed function refers to a
                // record; its record number is the code minus its kind's offset, and other keys
                // show "-".
                const bool record = code != 0 && KeyCodes::keyKindOfCode(code) != 0
                    && !KeyCodes::findFixedFunction(code);
                out << QString::number(index + 1).leftJustified(6)
                    << QString::number(code).rightJustified(6) << QStringLiteral("  ")
                    << kindName(code).leftJustified(22)
                    << (record ? QString::number(code - KeyCodes::codeOffset(code))
                               : QStringLiteral("-"))
                           .rightJustified(7)
                    << QStringLiteral("  ") << layout.text(row, column) << QLatin1Char('\n');
            }
        }
    }
    leave(program.store());
    return status;
}

int KeyboardPackageCommand::run(tillwise::shell::ShellContext& program,
    const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    if (arguments.size() != 2) {
        err << QStringLiteral("Usage: tillwise-cli keyboard-package APP OUT\n");
        return kUsage;
    }
    // The output path is resolved against the current directory before the application is opened.
    const QString target = QFileInfo(arguments.at(1)).absoluteFilePath();
    if (!enter(program.store(), arguments.at(0), err))
        return kFailed;
    const bool written
        = DefaultKeyboardPackage::write(program.store().path(), program.store().config(), target);
    // The application is closed before the result is checked, so it is closed whether or not the
    // package was written.
    leave(program.store());
    if (!written) {
        err << QStringLiteral("The package could not be written: ") << target << QLatin1Char('\n');
        return kFailed;
    }
    out << target << QLatin1Char('\n');
    return 0;
}
