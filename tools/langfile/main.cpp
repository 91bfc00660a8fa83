// Writes a language file: the built-in English texts, with the texts of a translation
// source laid over them. A source line is a text id, a tab and the text (UTF-8); a text
// must fit the table's 40 characters of the Windows code page.
#include "base/EnglishTexts.h"
#include "base/LanguageFiles.h"
#include "base/UiTextTable.h"
#include "common/AnsiText.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

using namespace tillwise;
using namespace tillwise::base;

namespace {

void setEntry(QByteArray& table, int id, const QByteArray& text)
{
    // At most 40 bytes of text, then NUL: the built-in table cuts its longer texts as well.
    const QByteArray entry
        = text.left(UiTextTable::EntrySize - 1).leftJustified(UiTextTable::EntrySize, '\0');
    table.replace(id * UiTextTable::EntrySize, UiTextTable::EntrySize, entry);
}

bool overlay(QByteArray& table, const QString& sourcePath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot open\n", qPrintable(sourcePath));
        return false;
    }
    int lineNumber = 0;
    while (!source.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(source.readLine()).remove(QLatin1Char('\n'));
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        bool number = false;
        const int id = line.left(tab).toInt(&number);
        const QString text = line.mid(tab + 1);
        const QByteArray bytes = AnsiText::encode(text);
        const char* problem = nullptr;
        if (tab < 0 || !number || id < 0 || id >= UiTextTable::Count)
            problem = "expected a text id from 0 to 1999, a tab and the text";
        else if (bytes.size() > UiTextTable::EntrySize - 1)
            problem = "text longer than 40 characters";
        else if (AnsiText::decode(bytes) != text)
            problem = "character outside the Windows code page";
        if (problem) {
            std::fprintf(stderr, "%s:%d: %s\n", qPrintable(sourcePath), lineNumber, problem);
            return false;
        }
        setEntry(table, id, bytes);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: tillwise-langfile OUTPUT.wvp [TRANSLATION.txt]\n");
        return 2;
    }
    QByteArray table(UiTextTable::TableSize, '\0');
    for (const EnglishText& text : englishTexts())
        setEntry(table, text.id, QByteArray(text.text));
    if (argc == 3 && !overlay(table, QString::fromLocal8Bit(argv[2])))
        return 1;
    QSaveFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly)
        || out.write(LanguageFiles::encode(table, LanguageFiles::DefaultScrambleKey))
            != LanguageFiles::FileSize200
        || !out.commit()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
