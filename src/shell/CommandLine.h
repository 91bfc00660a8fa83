#pragma once

#include <QString>
#include <QStringList>

namespace tillwise::shell {

/// Reads the program's command line: the two hidden codes, the fiscal-module version
/// keywords and an application or container path (blanks allowed without quotes).
class CommandLine final {
public:
    enum class Kind {
        None, ///< no parameter
        TranslationEditor, ///< first parameter is the 9-character code
        ServiceMode, ///< first parameter is the 11-character code
        FiscalVersion, ///< "IPYRVQPJI" + two characters
        FiscalVersionService, ///< "VSETXK58FM" + two characters; also enters service mode
        OpenFile, ///< every parameter joined: a path to open
    };

    struct Request {
        Kind kind = Kind::None;
        /// The two characters after a fiscal keyword, as typed (may be fewer at the end).
        QString digits;
        /// Those characters as a decimal number, 0 when they are not one.
        int fiscalVersion = 0;
        /// The joined and trimmed path of Kind::OpenFile.
        QString path;
    };

    /// The parameters after the program name.
    static Request parse(const QStringList& parameters);

    /// The 9-character code that opens the translation editor before start-up continues.
    static QString translationCode();
    /// The 11-character code that shows "Create Filez" and enters service mode.
    static QString serviceCode();

    static constexpr const char* FiscalKeyword = "IPYRVQPJI";
    static constexpr const char* FiscalServiceKeyword = "VSETXK58FM";
};

} // namespace tillwise::shell
