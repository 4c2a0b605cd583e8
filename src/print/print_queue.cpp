#include "print/print_queue.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <QByteArray>
#include <algorithm>

namespace vantor::print {

namespace {

// The print system's client library, loaded the first time a job is looked up. Linked
// into the program it would be loaded, with its own dozen libraries (encryption,
// Kerberos, service discovery), before the title screen's first picture, for a question
// asked only after a page has been printed. Without it nothing can be asked, as when the
// print system does not answer.
struct CupsLibrary {
    decltype(&cupsGetJobs2) getJobs = nullptr;
    decltype(&cupsFreeJobs) freeJobs = nullptr;
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    bool loaded = false;  // every one of them found

    bool Loaded() const { return loaded; }
};

template <typename Function>
Function Find(void* library, const char* name) {
    // dlsym hands back an untyped address; the type is the header's own declaration.
    return reinterpret_cast<Function>(  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
        dlsym(library, name));
}

const CupsLibrary& Cups() {
    static const CupsLibrary library = [] {
        CupsLibrary found;
        // Kept for the rest of the run: its functions are called again at every print.
        void* handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return found;
        }
        found.getJobs = Find<decltype(found.getJobs)>(handle, "cupsGetJobs2");
        found.freeJobs = Find<decltype(found.freeJobs)>(handle, "cupsFreeJobs");
        found.getNamedDest = Find<decltype(found.getNamedDest)>(handle, "cupsGetNamedDest");
        found.getOption = Find<decltype(found.getOption)>(handle, "cupsGetOption");
        found.freeDests = Find<decltype(found.freeDests)>(handle, "cupsFreeDests");
        found.loaded = found.getJobs != nullptr && found.freeJobs != nullptr &&
                       found.getNamedDest != nullptr && found.getOption != nullptr &&
                       found.freeDests != nullptr;
        return found;
    }();
    return library;
}

// The queue's name: a printer's instance ("Office/duplex") shares its queue.
QByteArray QueueName(const QString& printer) {
    return printer.section(QLatin1Char('/'), 0, 0).toUtf8();
}

// The user's jobs on the queue, every state; nothing when the server does not answer.
struct Jobs {
    cups_job_t* list = nullptr;
    int count = -1;
    explicit Jobs(const QByteArray& queue) {
        if (Cups().Loaded()) {
            count = Cups().getJobs(CUPS_HTTP_DEFAULT, &list, queue.constData(), 1,
                                   CUPS_WHICHJOBS_ALL);
        }
    }
    ~Jobs() {
        if (count > 0) {
            Cups().freeJobs(count, list);
        }
    }
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;
    bool Answered() const { return count >= 0; }
};

// Whether the queue takes new jobs now, as far as the print system says.
bool AcceptsJobs(const QByteArray& queue) {
    if (!Cups().Loaded()) {
        return true;
    }
    cups_dest_t* dest = Cups().getNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    if (dest == nullptr) {
        return true;
    }
    const char* accepting =
        Cups().getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool accepts = accepting == nullptr || QByteArray(accepting) != "false";
    Cups().freeDests(1, dest);
    return accepts;
}

}  // namespace

std::optional<int> LastJobNumber(const QString& printer) {
    const Jobs jobs(QueueName(printer));
    if (!jobs.Answered()) {
        return std::nullopt;
    }
    int last = 0;
    for (int k = 0; k < jobs.count; ++k) {
        last = std::max(last, jobs.list[k].id);
    }
    return last;
}

JobCheck CheckSentJob(const QString& printer, std::optional<int> before, const QString& title) {
    JobCheck check;
    if (!before) {
        return check;
    }
    const QByteArray queue = QueueName(printer);
    const Jobs jobs(queue);
    if (!jobs.Answered()) {
        return check;
    }
    // The new job: the latest one named after the page, else the latest one that is new.
    const QByteArray name = title.toUtf8();
    const auto named = [&name](const cups_job_t& job) {
        return job.title != nullptr && name == job.title;
    };
    const cups_job_t* sent = nullptr;
    for (int k = 0; k < jobs.count; ++k) {
        const cups_job_t& job = jobs.list[k];
        if (job.id <= *before) {
            continue;
        }
        const bool better =
            sent == nullptr || (named(job) == named(*sent) ? job.id > sent->id : named(job));
        if (better) {
            sent = &job;
        }
    }
    if (sent == nullptr) {
        check.fate = JobFate::Refused;
        if (!AcceptsJobs(queue)) {
            check.reason = QStringLiteral("it accepts no jobs");
        }
        return check;
    }
    switch (sent->state) {
        case IPP_JSTATE_STOPPED:
            check.fate = JobFate::Stopped;
            check.reason = QStringLiteral("the job was stopped");
            break;
        case IPP_JSTATE_CANCELED:
            check.fate = JobFate::Stopped;
            check.reason = QStringLiteral("the job was cancelled");
            break;
        case IPP_JSTATE_ABORTED:
            check.fate = JobFate::Stopped;
            check.reason = QStringLiteral("the job was aborted");
            break;
        default:
            check.fate = JobFate::Taken;
            break;
    }
    return check;
}

}  // namespace vantor::print
