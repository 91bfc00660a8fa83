#pragma once

#include "CliLinkOptions.h"

#include "base/Prompter.h"

#include <QStringList>

#include <mutex>

/// The prompter of the transfer commands: prints every message and question to stderr,
/// answers questions with their default answer or with the one --yes / --no forces, and
/// remembers the last message so that the command can report how the job ended. Jobs
/// show their messages from the worker thread, so it is safe to call from any thread.
class CliPrompter final : public tillwise::base::Prompter {
public:
    explicit CliPrompter(CliLinkOptions::Answer answer)
        : m_answer(answer)
    {
    }

    Answer show(const Request& request) override;

    /// The text of the last message (not question) shown; empty when none.
    QString lastMessage() const;
    /// Forgets the messages shown so far.
    void clear();

private:
    mutable std::mutex m_mutex;
    CliLinkOptions::Answer m_answer;
    QString m_lastMessage;
};
