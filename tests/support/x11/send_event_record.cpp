#include "tests/support/x11/send_event_record.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <cstdint>
#include <cstring>

namespace xtest {

namespace {

// The request's bytes are in its client's order, "swapped" when that is not ours.
std::uint32_t Card32At(const unsigned char* bytes, bool swapped)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return swapped ? __builtin_bswap32(value) : value;
}

}  // namespace

std::unique_ptr<SendEventRecord> SendEventRecord::Start(const std::string& displayName, std::string* why)
{
    std::unique_ptr<SendEventRecord> record(new SendEventRecord);
    record->m_control = XOpenDisplay(displayName.c_str());
    record->m_data = XOpenDisplay(displayName.c_str());
    if (!record->m_control || !record->m_data) {
        *why = "cannot connect to " + displayName;
        return nullptr;
    }
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(record->m_control, &major, &minor)) {
        *why = "the X server has no RECORD extension";
        return nullptr;
    }
    record->m_root = DefaultRootWindow(record->m_control);
    XRecordRange* range = XRecordAllocRange();
    range->core_requests.first = X_SendEvent;
    range->core_requests.last = X_SendEvent;
    XRecordClientSpec clients = XRecordAllClients;
    record->m_context = XRecordCreateContext(record->m_control, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(record->m_control, False);
    if (!record->m_context) {
        *why = "the X server refused a recording context";
        return nullptr;
    }
    SendEventRecord* self = record.get();
    // Enabling blocks until the recording is disabled, handing over each
    // request as the server carries it out.
    self->m_reader = std::thread([self] {
        XRecordEnableContext(
            self->m_data, self->m_context,
            [](XPointer closure, XRecordInterceptData* data) {
                auto* me = reinterpret_cast<SendEventRecord*>(closure);
                if (data->category == XRecordFromClient && data->data_len * 4 >= sz_xSendEventReq)
                    me->Note(data->data, data->client_swapped);
                XRecordFreeData(data);
            },
            reinterpret_cast<XPointer>(self));
    });
    return record;
}

SendEventRecord::~SendEventRecord()
{
    Stop();
    if (m_context) XRecordFreeContext(m_control, m_context);
    if (m_data) XCloseDisplay(m_data);
    if (m_control) XCloseDisplay(m_control);
}

void SendEventRecord::Note(const unsigned char* request, bool swapped)
{
    // The request: opcode, propagate, length, destination, event mask, then
    // the 32 bytes of the event, its type first.
    Sent sent;
    sent.destination = Card32At(request + 4, swapped);
    sent.eventType = request[12] & 0x7F;
    std::lock_guard<std::mutex> hold(m_lock);
    m_sent.push_back(sent);
}

void SendEventRecord::Stop()
{
    if (!m_reader.joinable()) return;
    // The server hands over what it recorded, then the enabling returns.
    XRecordDisableContext(m_control, m_context);
    XSync(m_control, False);
    m_reader.join();
}

std::vector<SendEventRecord::Sent> SendEventRecord::Finish()
{
    Stop();
    std::lock_guard<std::mutex> hold(m_lock);
    return m_sent;
}

}  // namespace xtest
