#pragma once

#include "common/Result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace tillwise::extras {

/// One support mail: the register's identity and the texts of the mail composed from it.
class SupportMail final {
public:
    /// The address used when the text table has no support address (text 1498).
    static constexpr const char* BuiltInAddress = "support@tillwise.example";

    SupportMail();

    QString status = QStringLiteral("No Error");
    QString serial;
    QString recipientAddress; ///< "SMTP:" + the address
    QString recipientName;

    const QString& firmware() const { return m_firmware; }
    const QString& model() const { return m_model; }
    /// Sets the firmware and derives the model family from it.
    void setFirmware(const QString& firmware);
    /// The model family a firmware text belongs to; `current` when the text does not say.
    static QString modelOf(const QString& firmware, const QString& current = QString());

    /// The local date and time as the mail shows them: short date, long time.
    static QString stamp(const QDateTime& when);
    QString subject(const QString& stamp) const;
    /// The body, lines ending in CR LF; the closing note only with an attachment.
    QString body(const QString& stamp, bool withAttachment) const;
    /// The address without its "SMTP:" prefix.
    QString address() const;

private:
    QString m_firmware;
    QString m_model;
};

/// The mail as it is handed to the mail program.
struct MailDraft {
    QString address;
    QString recipientName;
    QString subject;
    QString body;
    QString attachment; ///< empty when none or when the file does not exist
};

/// Composes the draft: the attachment only when the file exists.
MailDraft composeMail(const SupportMail& mail, const QString& attachment, const QDateTime& when);

/// The Simple MAPI name of a mail result code, "UNKONWN_MAPI_ERROR" for codes it does not
/// name (0 and 7 among them).
QString mailErrorName(int code);
/// The message of a failed hand-over: the text, a line feed, "Errorcode <c>: <name>".
QString mailErrorText(int code);

/// Hands drafts to the desktop's mail program: `xdg-email` with subject, body and
/// attachment; where that is missing, a `mailto:` link whose body names the attachment.
class MailHandOff final {
public:
    /// The outcome in the mail interface's result codes: 0 handed over, 2 failure,
    /// 11 attachment not found, 12 attachment cannot be opened, 14 unknown recipient.
    struct Outcome {
        int code = 0;
        bool viaLink = false; ///< the mailto: link was used
        QStringList arguments; ///< what xdg-email was given
        QUrl link; ///< the link opened, when one was
    };

    /// Runs the program with the arguments and gives its exit code, -1 when it cannot be
    /// started. The default runs it with QProcess and waits for it.
    using Runner = std::function<int(const QString& program, const QStringList& arguments)>;
    /// Opens a link with the desktop; the default is QDesktopServices.
    using LinkOpener = std::function<bool(const QUrl& link)>;

    MailHandOff(Runner runner = {}, LinkOpener opener = {});

    static QStringList xdgEmailArguments(const MailDraft& draft);
    static QUrl mailtoLink(const MailDraft& draft);
    Outcome send(const MailDraft& draft) const;

private:
    Runner m_runner;
    LinkOpener m_opener;
};

/// Sends the draft and sets the mail's status: true when it was handed over (status "No
/// Error"); otherwise the status holds mailErrorText() of the outcome.
bool sendSupportMail(SupportMail& mail, const QString& attachment, const MailHandOff& handOff,
    const QDateTime& when = QDateTime::currentDateTime());

/// The files of a support package read from a register, and their clean-up.
class SupportPackage final {
public:
    /// The folder for the files of a register read: the system's temporary folder, or the
    /// program folder's "supportMail" when that is not usable.
    static QString folder();
    /// "SN" + the serial without blanks, or the local time as "yyyyMMddhhmmss" without one.
    static QString baseName(const QString& serial, const QDateTime& now);
    static QString configurationPath(const QString& folder, const QString& base);
    static QString memoryPath(const QString& folder, const QString& base);
    /// The memory-backup files of a read: base + "_memBackup" with any extension.
    static QStringList memoryFiles(const QString& folder, const QString& base);

    /// What a read produced and what it attaches.
    struct Read {
        QString folder;
        QString base;
        QString configuration; ///< the chosen or received container, or empty
        bool configurationCreated = false; ///< the read made it (it may be deleted)
        QStringList memoryFiles;
    };
    /// Packs a read: without memory files the configuration alone is the attachment (none:
    /// an error); otherwise base + ".zip" with the configuration and the memory files under
    /// their plain names and a "createStamp" entry. After packing, the files the read made
    /// are deleted; a configuration the user chose is never deleted.
    static Result<QString> pack(
        const Read& read, const QDateTime& now = QDateTime::currentDateTime());
    /// Packs files into a ZIP archive, each under its plain name, with a "createStamp" entry.
    static Status zip(const QString& archive, const QStringList& files, const QDateTime& now);
};

} // namespace tillwise::extras
