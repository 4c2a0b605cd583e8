// What the print system did with a page handed to it: the printing toolkit sends the
// page and tells nothing more, so the job is looked up afterwards among the user's jobs
// on the printer's queue.
#pragma once

#include <QString>
#include <optional>

namespace vantor::print {

// The highest number of the user's jobs on `printer`'s queue, whatever their state (0
// when there are none); nothing when the print system cannot be asked.
std::optional<int> LastJobNumber(const QString& printer);

enum class JobFate {
    Unknown,  // the print system could not be asked: nothing is known either way
    Taken,    // the queue holds the job (waiting, printing or printed)
    Refused,  // no job was made: the queue did not take the page
    Stopped   // the job was made but stopped, cancelled or aborted: it will not print
};

struct JobCheck {
    JobFate fate = JobFate::Unknown;
    // Why, as the print system tells it, in words for a message ("it accepts no jobs",
    // "the job was stopped"); empty when it tells nothing.
    QString reason;
};

// The fate of the job with the document name `title` that was sent to `printer` after
// LastJobNumber gave `before`.
JobCheck CheckSentJob(const QString& printer, std::optional<int> before, const QString& title);

}  // namespace vantor::print
