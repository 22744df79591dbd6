// RandR's monitors and its change events, over Xlib's request buffer.
#include "platform/backend/x11/randr_requests.h"

#include <cstring>

// Xlib's request buffer first: the extension's protocol is written in its types.
#include "platform/backend/x11/raw_request.h"
#include <X11/extensions/randrproto.h>

namespace backend::x11 {

namespace {

// A reply larger than this names far more monitors than a desktop has.
constexpr unsigned long kMostReplyWords = 64 * 1024;

// The extension's events become events of their code; the run looks at
// nothing but their type.
Bool TakeRandrEvent(Display* display, XEvent* event, xEvent* wire)
{
    event->xany.type = wire->u.u.type & 0x7F;
    event->xany.serial = _XSetLastRequestRead(display, reinterpret_cast<xGenericReply*>(wire));
    event->xany.send_event = (wire->u.u.type & 0x80) != 0;
    event->xany.display = display;
    event->xany.window = None;
    return True;
}

}  // namespace

std::optional<RandrCodes> OpenRandr(Display* display)
{
    XExtCodes* codes = XInitExtension(display, RANDR_NAME);
    if (!codes) return std::nullopt;
    for (int event = RRScreenChangeNotify; event <= RRNotify; ++event)
        XESetWireToEvent(display, codes->first_event + event, TakeRandrEvent);
    return RandrCodes{codes->major_opcode, codes->first_event};
}

std::vector<RandrMonitor> ActiveMonitors(Display* display, const RandrCodes& randr, Window root)
{
    std::vector<RandrMonitor> monitors;
    LockDisplay(display);
    auto* request = static_cast<xRRGetMonitorsReq*>(_XGetRequest(display, X_RRGetMonitors, sz_xRRGetMonitorsReq));
    request->reqType = static_cast<CARD8>(randr.majorOpcode);
    request->randrReqType = X_RRGetMonitors;
    request->window = static_cast<CARD32>(root);
    request->get_active = xTrue;
    request->pad = 0;
    request->pad2 = 0;
    xRRGetMonitorsReply reply{};
    // A server before RandR 1.5 answers with an error: no monitors then.
    if (!_XReply(display, reinterpret_cast<xReply*>(&reply), 0, xFalse)) {
        UnlockDisplay(display);
        AfterRequest(display);
        return monitors;
    }
    std::vector<unsigned char> data;
    if (reply.length <= kMostReplyWords) {
        data.resize(static_cast<std::size_t>(reply.length) * 4);
        _XRead(display, reinterpret_cast<char*>(data.data()), static_cast<long>(data.size()));
    } else {
        _XEatDataWords(display, reply.length);
    }
    UnlockDisplay(display);
    AfterRequest(display);

    std::size_t at = 0;
    for (CARD32 i = 0; i < reply.nmonitors && at + sz_xRRMonitorInfo <= data.size(); ++i) {
        xRRMonitorInfo monitor;
        std::memcpy(&monitor, data.data() + at, sz_xRRMonitorInfo);
        monitors.push_back(RandrMonitor{monitor.x, monitor.y, monitor.width, monitor.height});
        at += sz_xRRMonitorInfo + std::size_t{monitor.noutput} * 4;
    }
    return monitors;
}

void SelectRandrInput(Display* display, const RandrCodes& randr, Window root, unsigned mask)
{
    LockDisplay(display);
    auto* request = static_cast<xRRSelectInputReq*>(_XGetRequest(display, X_RRSelectInput, sz_xRRSelectInputReq));
    request->reqType = static_cast<CARD8>(randr.majorOpcode);
    request->randrReqType = X_RRSelectInput;
    request->window = static_cast<CARD32>(root);
    request->enable = static_cast<CARD16>(mask);
    request->pad2 = 0;
    UnlockDisplay(display);
    AfterRequest(display);
}

}  // namespace backend::x11
