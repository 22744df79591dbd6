// Every event any client of a display sends with SendEvent, as the server's
// RECORD extension reports the requests: where each was sent.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/x11/xvfb_session.h"

namespace xtest {

class SendEventRecord {
public:
    struct Sent {
        XWindow destination = 0;  // the window the request names (PointerWindow 0, InputFocus 1)
        int eventType = 0;        // of the event sent, without the "sent" flag
    };

    // Records from now on; null, with the reason, where the server has no RECORD.
    static std::unique_ptr<SendEventRecord> Start(const std::string& displayName, std::string* why);
    ~SendEventRecord();
    SendEventRecord(const SendEventRecord&) = delete;
    SendEventRecord& operator=(const SendEventRecord&) = delete;

    // Ends the recording: what was sent since the start, oldest first, every
    // request the server had carried out by the call included.
    std::vector<Sent> Finish();
    XWindow Root() const { return m_root; }

private:
    SendEventRecord() = default;
    void Note(const unsigned char* request, bool swapped);
    void Stop();

    _XDisplay* m_control = nullptr;  // sets up and ends the recording
    _XDisplay* m_data = nullptr;     // the recording's replies arrive here
    unsigned long m_context = 0;
    XWindow m_root = 0;
    std::thread m_reader;
    std::mutex m_lock;
    std::vector<Sent> m_sent;
};

}  // namespace xtest
