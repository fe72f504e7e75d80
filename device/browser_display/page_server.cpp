/*
 * Serves the page over HTTP and holds a WebSocket to its viewer, with civetweb's threads, one
 * sender thread and the main thread meeting under mutex_. What a viewer does goes through Post
 * into inbox_, and the wake_ descriptor tells the main thread to fetch it with Take. Send leaves
 * one message in outbox_, and SendLoop writes it with the lock released, so a slow viewer holds up
 * the sender and not the main thread. Start must succeed first, as it makes the token, the
 * descriptor and the threads the rest relies on. GiveBack stands apart: it works on bare
 * descriptors at shutdown.
 */
#include "device/browser_display/page_server.h"

#include <arpa/inet.h>
#include <civetweb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "device/browser_display/access_token.h"
#include "device/browser_display/page_assets.h"

namespace device {
namespace {

// Messages from a viewer that the main thread has not taken (it takes them in every message
// call); past this many the oldest go.
constexpr size_t kInboxLimit = 65536;

// The close code that tells a page another tab took over (4000-4999: the application's own).
constexpr char kTakenOverClose[] = {0x0F, static_cast<char>(0xA0)};

// default-src 'none' refuses whatever the later entries do not allow, so an inline script, an
// image or a file from another host would not load in the page. Each header ends its own line
// because Reply sets this text between its other headers.
constexpr char kSecurityHeaders[] =
    "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; "
    "connect-src 'self'; img-src 'none'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "Cache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "Cross-Origin-Resource-Policy: same-origin\r\n";

int Reply(mg_connection* connection, int status, const char* reason, const char* type,
          std::string_view body) {
  mg_printf(connection,
            "HTTP/1.1 %d %s\r\nContent-Type: %s\r\nContent-Length: %zu\r\n%sConnection: close\r\n"
            "\r\n",
            status, reason, type, body.size(), kSecurityHeaders);
  if (!body.empty()) mg_write(connection, body.data(), body.size());
  // civetweb takes a status above 0 as a handled request; 0 would make it look for an answer of
  // its own.
  return status;
}

// civetweb's threads take every signal the host can send held; the faults stay open.
class SignalsHeld {
 public:
  // A new thread inherits the mask of the one that makes it, so threads started during this
  // object's life begin with these signals held, while the destructor gives the caller its own
  // mask back.
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT}) sigdelset(&all, fault);
    pthread_sigmask(SIG_BLOCK, &all, &saved_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

std::string Listening(const std::string& address, uint16_t port) {
  // "::1" and 8080 give "[::1]:8080"; the brackets keep the address's colons apart from the
  // port's.
  const bool ipv6 = address.find(':') != std::string::npos;
  return (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

// An address civetweb can listen on: IPv6 only where it was built with it.
bool Listenable(const std::string& address) {
  constexpr unsigned kIpv6Feature = 8;
  in6_addr ipv6{};
  in_addr ipv4{};
  return inet_pton(AF_INET, address.c_str(), &ipv4) == 1 ||
         (mg_check_feature(kIpv6Feature) != 0 && inet_pton(AF_INET6, address.c_str(), &ipv6) == 1);
}

}  // namespace

bool PageServer::Start(const std::string& address, uint16_t port, std::string& failure) {
  if (context_ != nullptr) return true;
  if (!Listenable(address)) {
    failure = "\"" + address + "\" is not an address to listen on (an IPv4 address: 127.0.0.1)";
    return false;
  }
  token_ = NewAccessToken();
  if (token_.empty()) {
    failure = "no random bytes for the access token";
    return false;
  }
  // Non-blocking, so the read in Take cannot stall the main thread while it holds the mutex.
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake_ < 0) {
    failure = std::string("no event descriptor: ") + std::strerror(errno);
    return false;
  }
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
    // Worked out now, because GiveBack may run in a signal handler, where getrlimit is not among
    // the permitted calls; the cap of 65536 bounds its walk.
    highestDescriptor_ = static_cast<int>(std::min<rlim_t>(files.rlim_cur, 65536));
  }

  const std::string listening = Listening(address, port);
  // The write timeout bounds how long a viewer that stopped reading holds the sender; a
  // viewer that sends nothing for the WebSocket timeout is asked for a pong.
  const char* options[] = {"listening_ports",
                           listening.c_str(),
                           "num_threads",
                           "6",
                           "tcp_nodelay",
                           "1",
                           "request_timeout_ms",
                           "10000",
                           "websocket_timeout_ms",
                           "30000",
                           "enable_websocket_ping_pong",
                           "yes",
                           nullptr};
  mg_callbacks callbacks{};
  callbacks.log_message = [](const mg_connection*, const char*) { return 1; };
  char reason[256] = "";
  mg_error_data error{};
  error.text = reason;
  error.text_buffer_size = sizeof reason;
  mg_init_data init{&callbacks, this, options};
  {
    SignalsHeld held;
    mg_init_library(0);
    context_ = mg_start2(&init, &error);
    // The sender lives as long as the process, as the server does.
    if (context_ != nullptr) std::thread([this] { SendLoop(); }).detach();
  }
  if (context_ == nullptr) {
    failure = std::string("could not listen on ") + listening + (reason[0] ? ": " : "") + reason;
    return false;
  }
  mg_set_request_handler(context_, "/", HandleRequest, this);
  mg_set_websocket_handler(context_, "/", AcceptViewer, ViewerReady, ViewerData, ViewerClosed,
                           this);
  mg_server_port ports[1] = {};
  // With port 0 the system picks one; the real number is needed for the page's address and for
  // GiveBack, which finds the sockets by it.
  if (mg_get_server_ports(context_, 1, ports) == 1) port_ = static_cast<uint16_t>(ports[0].port);
  pageAddress_ = "http://" + Listening(address, port_) + "/" + token_ + "/";
  return true;
}

bool PageServer::Authorised(const mg_connection* connection, std::string& rest) const {
  const mg_request_info* request = mg_get_request_info(connection);
  if (request == nullptr || request->local_uri == nullptr) return false;
  const std::string_view path = request->local_uri;
  // "/TOKEN/page.js" gives the token between the first two slashes and "page.js" in `rest`;
  // "/TOKEN" without the second slash is refused.
  const size_t end = path.find('/', 1);
  if (path.empty() || path[0] != '/' || end == std::string_view::npos) return false;
  if (!SameToken(path.substr(1, end - 1), token_)) return false;
  rest = path.substr(end + 1);
  return true;
}

int PageServer::HandleRequest(mg_connection* connection, void* server) {
  const PageServer& self = *static_cast<PageServer*>(server);
  std::string name;
  if (!self.Authorised(connection, name))
    return Reply(connection, 403, "Forbidden", "text/plain", "Forbidden\n");
  const mg_request_info* request = mg_get_request_info(connection);
  if (std::strcmp(request->request_method, "GET") != 0) {
    return Reply(connection, 405, "Method Not Allowed", "text/plain", "Method Not Allowed\n");
  }
  if (name.empty()) return Reply(connection, 200, "OK", "text/html; charset=utf-8", kPageHtml);
  if (name == "page.js") {
    return Reply(connection, 200, "OK", "text/javascript; charset=utf-8", kPageScript);
  }
  if (name == "page.css")
    return Reply(connection, 200, "OK", "text/css; charset=utf-8", kPageStyle);
  return Reply(connection, 404, "Not Found", "text/plain", "Not Found\n");
}

// A viewer comes from the page itself: the token's socket, the Origin the page's own.
int PageServer::AcceptViewer(const mg_connection* connection, void* server) {
  const PageServer& self = *static_cast<PageServer*>(server);
  std::string name;
  // For civetweb, 0 accepts the socket and any other result refuses it.
  if (!self.Authorised(connection, name) || name != "socket") return 1;
  const char* origin = mg_get_header(connection, "Origin");
  const char* host = mg_get_header(connection, "Host");
  if (origin == nullptr || host == nullptr) return 1;
  // The browser sets Origin to the site a script came from, so a page of another site fails here
  // even with the right path.
  return std::string(origin) == std::string("http://") + host ? 0 : 1;
}

void PageServer::ViewerReady(mg_connection* connection, void* server) {
  PageServer& self = *static_cast<PageServer*>(server);
  std::lock_guard lock(self.mutex_);
  // The newest tab wins: the former viewer is queued for SendLoop to close, and no Left is posted
  // for it.
  if (self.viewer_ != nullptr) self.retired_.push_back(self.viewer_);
  self.viewer_ = connection;
  self.outbox_.clear();  // what was meant for the last viewer
  self.Post({Incoming::Joined, {}});
  self.changed_.notify_all();
}

int PageServer::ViewerData(mg_connection* connection, int bits, char* data, size_t length,
                           void* server) {
  PageServer& self = *static_cast<PageServer*>(server);
  const int opcode = bits & 0x0F;
  if (opcode == MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE) return 0;
  std::lock_guard lock(self.mutex_);
  if (connection != self.viewer_) return 1;  // a viewer taken over from: it is told so
  // `data` need not end in a zero byte, so the length goes with it; frames that are not text are
  // passed over.
  if (opcode == MG_WEBSOCKET_OPCODE_TEXT) self.Post({Incoming::Message, std::string(data, length)});
  return 1;
}

void PageServer::ViewerClosed(const mg_connection* connection, void* server) {
  PageServer& self = *static_cast<PageServer*>(server);
  std::unique_lock lock(self.mutex_);
  if (connection == self.viewer_) {
    self.viewer_ = nullptr;
    self.outbox_.clear();
    self.Post({Incoming::Left, {}});
  }
  // Off the list before the wait, or the sender could pick the connection again after this
  // returns.
  std::erase(self.retired_, connection);
  // civetweb frees the connection when this returns: the sender lets go of it first.
  self.changed_.wait(lock, [&] { return self.writing_ != connection; });
}

void PageServer::Post(Incoming incoming) {
  // The caller holds mutex_, which guards inbox_ and woken_.
  if (inbox_.size() >= kInboxLimit) inbox_.pop_front();
  inbox_.push_back(std::move(incoming));
  Wake();
}

// One write wakes the main thread for everything that comes before it takes it.
void PageServer::Wake() {
  if (woken_) return;
  const uint64_t one = 1;
  woken_ = write(wake_, &one, sizeof one) == sizeof one;
}

void PageServer::Take(std::deque<Incoming>& into) {
  std::lock_guard lock(mutex_);
  if (woken_) {
    uint64_t count = 0;
    // The read sets the counter back to 0, so poll sleeps again until the next Wake.
    woken_ = read(wake_, &count, sizeof count) != sizeof count;
  }
  for (Incoming& incoming : inbox_) into.push_back(std::move(incoming));
  inbox_.clear();
}

// A taken message is swapped out and comes back empty; a refused one is left as it was, and
// refused_ makes SendLoop wake the main thread for another try. An empty message would not wake
// the sender, which waits for outbox_ to hold bytes.
bool PageServer::Send(std::vector<uint8_t>& message) {
  std::lock_guard lock(mutex_);
  if (viewer_ == nullptr) return true;  // nobody to show it to: gone with the last viewer
  if (!outbox_.empty() || writing_ != nullptr) {
    refused_ = true;
    return false;
  }
  outbox_.swap(message);
  message.clear();
  changed_.notify_all();
  return true;
}

void PageServer::SendLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !outbox_.empty() || !retired_.empty(); });
    mg_connection* to = nullptr;
    std::vector<uint8_t> message;
    int opcode = MG_WEBSOCKET_OPCODE_BINARY;
    if (!retired_.empty()) {
      to = retired_.back();
      retired_.pop_back();
      opcode = MG_WEBSOCKET_OPCODE_CONNECTION_CLOSE;
      message.assign(kTakenOverClose, kTakenOverClose + sizeof kTakenOverClose);
    } else {
      to = viewer_;
      message.swap(outbox_);
    }
    if (to == nullptr) continue;
    // Set before the lock is released, so ViewerClosed sees that the connection is in use and
    // keeps it alive until the write is over.
    writing_ = to;
    lock.unlock();
    mg_websocket_write(to, opcode, reinterpret_cast<const char*>(message.data()), message.size());
    lock.lock();
    writing_ = nullptr;
    changed_.notify_all();
    if (refused_) {
      refused_ = false;
      Wake();
    }
  }
}

// Only what a signal handler may call: getsockname, getsockopt, shutdown and close.
void PageServer::GiveBack() {
  if (context_ == nullptr) return;
  // Accepted connections have the same local port as the listening socket, so port_ finds both,
  // and getsockname fails on descriptors that are not sockets. No lock is taken, since the
  // interrupted thread might hold it.
  for (int fd = 3; fd < highestDescriptor_; ++fd) {
    sockaddr_storage local{};
    socklen_t size = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) continue;
    uint16_t port = 0;
    if (local.ss_family == AF_INET) {
      port = ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
    } else if (local.ss_family == AF_INET6) {
      port = ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
    }
    if (port != port_) continue;
    int listening = 0;
    socklen_t length = sizeof listening;
    shutdown(fd, SHUT_RDWR);
    // Connections are only shut down, which ends reads and writes still waiting on them; just the
    // listening socket is closed.
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening) close(fd);
  }
}

}  // namespace device
