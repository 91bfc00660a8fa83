#pragma once

#include "CliLinkOptions.h"

#include "base/Prompter.h"
#include "common/Result.h"

#include <QStringList>

#include <cstdint>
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
    /// The dealer number of the log-in from the first line of stdin (--password-stdin), so
    /// that it never shows in a process list.
    static tillwise::Result<std::uint32_t> readPassword();

private:
    mutable std::mutex m_mutex;
    CliLinkOptions::Answer m_answer;
    QString m_lastMessage;
};

/// Installs a prompter for the lifetime of a command and puts the previous one back.
class PrompterScope final {
public:
    explicit PrompterScope(tillwise::base::Prompter* prompter)
        : m_previous(&tillwise::base::Prompter::current())
    {
        tillwise::base::Prompter::install(prompter);
    }
    ~PrompterScope() { tillwise::base::Prompter::install(m_previous); }
    PrompterScope(const PrompterScope&) = delete;
    PrompterScope& operator=(const PrompterScope&) = delete;

private:
    tillwise::base::Prompter* m_previous;
};
