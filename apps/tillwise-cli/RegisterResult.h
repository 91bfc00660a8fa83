#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

/// The outcome of a job at one register, as `--json` prints it and a fleet run collects it.
struct RegisterResult {
    QString name;
    QString link;
    QString job;
    QString result; ///< the job's last message ("Finished !!", "Time Out !!" ...)
    int error = 0; ///< the job's error code, 0 after success
    bool ok = false;
    qint64 recordsSent = 0;
    qint64 recordsReceived = 0;
    double seconds = 0.0;
    int retries = 0;
    /// What the job read besides (the register information of "info").
    QJsonObject details;

    QJsonObject toJson() const;
    /// The object a child run printed; fields it lacks keep their defaults.
    static RegisterResult fromJson(const QJsonObject& object);
    /// "NAME (LINK): RESULT".
    QString line() const;

    /// The closing object of `--json`: counts and the whole run's time.
    static QJsonObject summaryJson(const QList<RegisterResult>& results, double seconds);
    /// "N ok, M failed".
    static QString summaryLine(const QList<RegisterResult>& results);
};
