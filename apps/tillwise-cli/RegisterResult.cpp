/*
 * Converts a register's job outcome to and from a flat JSON object and to text lines. toJson
 * writes a fixed set of keys and merges details into the same object, and fromJson puts every key
 * outside that set back into details. summaryJson and summaryLine count results by their ok flag.
 */
#include "RegisterResult.h"

#include <cmath>

QJsonObject RegisterResult::toJson() const
{
    // Seconds are rounded to three decimals, so 1.23456 becomes 1.235.
    QJsonObject object {
        { QStringLiteral("name"), name },
        { QStringLiteral("link"), link },
        { QStringLiteral("job"), job },
        { QStringLiteral("ok"), ok },
        { QStringLiteral("result"), result },
        { QStringLiteral("error"), error },
        { QStringLiteral("records_sent"), recordsSent },
        { QStringLiteral("records_received"), recordsReceived },
        { QStringLiteral("seconds"), std::round(seconds * 1000.0) / 1000.0 },
        { QStringLiteral("retries"), retries },
    };
    // Detail keys are inserted after the fixed ones, so a detail with the same name as a fixed
    // key, such as "ok", overwrites it.
    for (auto it = details.begin(); it != details.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

RegisterResult RegisterResult::fromJson(const QJsonObject& object)
{
    // These are the fixed keys toJson writes; every other key is read as a detail.
    static const QStringList known = { QStringLiteral("name"), QStringLiteral("link"),
        QStringLiteral("job"), QStringLiteral("ok"), QStringLiteral("result"),
        QStringLiteral("error"), QStringLiteral("records_sent"), QStringLiteral("records_received"),
        QStringLiteral("seconds"), QStringLiteral("retries") };
    RegisterResult r;
    r.name = object.value(QStringLiteral("name")).toString();
    r.link = object.value(QStringLiteral("link")).toString();
    r.job = object.value(QStringLiteral("job")).toString();
    r.ok = object.value(QStringLiteral("ok")).toBool();
    r.result = object.value(QStringLiteral("result")).toString();
    r.error = object.value(QStringLiteral("error")).toInt();
    // toInteger keeps the record counts in qint64, so values beyond the int range survive.
    r.recordsSent = object.value(QStringLiteral("records_sent")).toInteger();
    r.recordsReceived = object.value(QStringLiteral("records_received")).toInteger();
    r.seconds = object.value(QStringLiteral("seconds")).toDouble();
    r.retries = object.value(QStringLiteral("retries")).toInt();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!known.contains(it.key()))
            r.details.insert(it.key(), it.value());
    }
    return r;
}

QString RegisterResult::line() const
{
    return QStringLiteral("%1 (%2): %3").arg(name, link, result);
}

QJsonObject RegisterResult::summaryJson(const QList<RegisterResult>& results, double seconds)
{
    qsizetype ok = 0;
    for (const RegisterResult& r : results)
        ok += r.ok ? 1 : 0;
    // failed is the number of results minus ok, so an empty list gives 0 and 0. Seconds are
    // rounded to three decimals as in toJson.
    return QJsonObject {
        { QStringLiteral("summary"), true },
        { QStringLiteral("registers"), qint64(results.size()) },
        { QStringLiteral("ok"), qint64(ok) },
        { QStringLiteral("failed"), qint64(results.size() - ok) },
        { QStringLiteral("seconds"), std::round(seconds * 1000.0) / 1000.0 },
    };
}

QString RegisterResult::summaryLine(const QList<RegisterResult>& results)
{
    qsizetype ok = 0;
    for (const RegisterResult& r : results)
        ok += r.ok ? 1 : 0;
    return QStringLiteral("%1 ok, %2 failed").arg(ok).arg(results.size() - ok);
}
