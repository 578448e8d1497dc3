// Times how quickly a window answers the window manager's "are you alive?" message (_NET_WM_PING): the
// message is answered by the window's event loop, so the answer is late exactly while the window is frozen.
//
//   netwmping --pid PID --title TEXT [--interval-ms 20]
//
// Pings the top-level window of process PID whose title contains TEXT (looked for among the window manager's
// client list until it appears) every interval, until SIGTERM or SIGINT, then prints one line:
//   window=0x... pings=N answered=M max_ms=X p99_ms=Y
// where max_ms counts a ping still unanswered at the end as late by its age. Without such a window it prints
// window=none and ends with status 3.
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// A window property as raw bytes; empty when it is not set.
std::string property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 1 << 16), nullptr);
    std::string value;
    if (reply) {
        const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply));
        value.assign(bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return value;
}

struct Atoms
{
    xcb_atom_t clientList, pid, name, utf8, protocols, ping;
};

xcb_window_t findWindow(xcb_connection_t* connection, xcb_window_t root, const Atoms& atoms, uint32_t pid,
                        const std::string& title)
{
    const std::string list = property(connection, root, atoms.clientList, XCB_ATOM_WINDOW);
    for (std::size_t i = 0; i + 4 <= list.size(); i += 4) {
        xcb_window_t window = 0;
        std::memcpy(&window, list.data() + i, 4);
        const std::string pidBytes = property(connection, window, atoms.pid, XCB_ATOM_CARDINAL);
        uint32_t windowPid = 0;
        if (pidBytes.size() >= 4)
            std::memcpy(&windowPid, pidBytes.data(), 4);
        if (windowPid != pid)
            continue;
        if (property(connection, window, atoms.name, atoms.utf8).find(title) != std::string::npos)
            return window;
    }
    return XCB_WINDOW_NONE;
}

} // namespace

int main(int argc, char* argv[])
{
    uint32_t pid = 0;
    std::string title;
    int intervalMs = 20;
    xcb_window_t given = XCB_WINDOW_NONE;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--pid")
            pid = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (option == "--title")
            title = argv[i + 1];
        else if (option == "--window")
            given = static_cast<xcb_window_t>(std::strtoul(argv[i + 1], nullptr, 0));
        else if (option == "--interval-ms")
            intervalMs = std::max(1, std::atoi(argv[i + 1]));
    }
    if (given == XCB_WINDOW_NONE && (pid == 0 || title.empty())) {
        std::fprintf(stderr, "usage: netwmping --pid PID --title TEXT [--interval-ms N]\n");
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "netwmping: no X display\n");
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const Atoms atoms{atom(connection, "_NET_CLIENT_LIST"), atom(connection, "_NET_WM_PID"),
                      atom(connection, "_NET_WM_NAME"),     atom(connection, "UTF8_STRING"),
                      atom(connection, "WM_PROTOCOLS"),     atom(connection, "_NET_WM_PING")};
    // The answer comes to the root window, sent to whoever listens there for structure events (Qt names the
    // root's own, the window-manager convention its children's: both are asked for).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    xcb_window_t target = given;
    std::map<uint32_t, Clock::time_point> pending;
    std::vector<double> answers;
    uint32_t sequence = 0;
    Clock::time_point nextPing = Clock::now();
    Clock::time_point nextLookup = Clock::now();
    pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};

    while (!g_stop && !xcb_connection_has_error(connection)) {
        const Clock::time_point now = Clock::now();
        if (target == XCB_WINDOW_NONE && now >= nextLookup) {
            target = findWindow(connection, root, atoms, pid, title);
            nextLookup = now + std::chrono::milliseconds(100);
        }
        if (target != XCB_WINDOW_NONE && now >= nextPing) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = target;
            event.type = atoms.protocols;
            event.data.data32[0] = atoms.ping;
            event.data.data32[1] = ++sequence; // the timestamp field, echoed back as it was sent
            event.data.data32[2] = target;
            xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&event));
            xcb_flush(connection);
            pending[sequence] = now;
            nextPing = now + std::chrono::milliseconds(intervalMs);
        }
        poll(&watch, 1, 5);
        while (xcb_generic_event_t* generic = xcb_poll_for_event(connection)) {
            if ((generic->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(generic);
                const auto found = pending.find(message->data.data32[1]);
                if (message->type == atoms.protocols && message->data.data32[0] == atoms.ping &&
                    found != pending.end()) {
                    answers.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - found->second).count());
                    pending.erase(found);
                }
            }
            std::free(generic);
        }
    }

    if (target == XCB_WINDOW_NONE) {
        std::printf("window=none pings=0 answered=0 max_ms=0 p99_ms=0\n");
        return 3;
    }
    std::vector<double> late = answers;
    const Clock::time_point end = Clock::now();
    for (const auto& [id, sent] : pending)
        late.push_back(std::chrono::duration<double, std::milli>(end - sent).count());
    std::sort(late.begin(), late.end());
    const double worst = late.empty() ? 0 : late.back();
    const double p99 = late.empty() ? 0 : late[std::min(late.size() - 1, late.size() * 99 / 100)];
    std::printf("window=0x%x pings=%u answered=%zu max_ms=%.1f p99_ms=%.1f\n", target, sequence,
                answers.size(), worst, p99);
    return 0;
}
