#pragma once
// The browser display's web server, on civetweb: it serves the page at
// http://ADDRESS:PORT/TOKEN/ and takes one viewer at a time over the WebSocket
// /TOKEN/socket. Every request whose path does not start with the token is refused (403,
// the token compared in constant time), a WebSocket whose Origin is not the page's own as
// well; nothing is served from the disk. A second viewer takes over from the first, whose
// page is told so (close code 4000).
//
// civetweb's threads serve the requests and read the viewers; they start with every signal
// held, so that the program's quit signals reach its main thread. What the viewer sends waits
// in an inbox for the main thread, which a descriptor wakes. Messages to the viewer go out one
// at a time on a sender thread of the server's own: a viewer that stops reading holds that
// thread only (until civetweb's write timeout gives up on it), never the program.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

struct mg_connection;
struct mg_context;

namespace device {

class PageServer {
 public:
  struct Incoming {
    enum Kind : uint8_t { Joined, Left, Message } kind;
    std::string text;  // Message: what the viewer sent
  };

  // Listens on `address` (an IPv4 literal; IPv6 too where civetweb has it) at `port` (0: a
  // free one). False with the reason in `failure`.
  bool Start(const std::string& address, uint16_t port, std::string& failure);
  bool Started() const { return context_ != nullptr; }
  // The address to open in a browser, with the token in it.
  const std::string& PageAddress() const { return pageAddress_; }
  uint16_t Port() const { return port_; }

  // Readable while the inbox holds something; Take clears it.
  int WakeDescriptor() const { return wake_; }
  // What came since the last call, in order.
  void Take(std::deque<Incoming>& into);

  // Hands a message to the sender for the viewer of now; false (and the message kept by the
  // caller) while the last one is still going out. A sender that frees up after a refusal
  // wakes the main thread.
  bool Send(std::vector<uint8_t>& message);

  // From the shutdown hooks, also in a signal handler: closes the listening socket and shuts
  // every viewer's connection, so that the port is free and the pages show the end at once.
  void GiveBack();

 private:
  static int HandleRequest(mg_connection* connection, void* server);
  static int AcceptViewer(const mg_connection* connection, void* server);
  static void ViewerReady(mg_connection* connection, void* server);
  static int ViewerData(mg_connection* connection, int bits, char* data, size_t length,
                        void* server);
  static void ViewerClosed(const mg_connection* connection, void* server);

  // Whether the request's path is /TOKEN/`rest`; `rest` gets what follows the token.
  bool Authorised(const mg_connection* connection, std::string& rest) const;
  void Post(Incoming incoming);  // with the lock held
  void Wake();                   // with the lock held
  void SendLoop();

  mg_context* context_ = nullptr;
  std::string token_;
  std::string pageAddress_;
  uint16_t port_ = 0;
  int wake_ = -1;
  int highestDescriptor_ = 1024;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Incoming> inbox_;
  mg_connection* viewer_ = nullptr;
  std::vector<mg_connection*> retired_;  // viewers taken over from, still to be told
  const mg_connection* writing_ = nullptr;
  std::vector<uint8_t> outbox_;
  bool refused_ = false;  // a Send found the sender busy
  bool woken_ = false;    // the wake descriptor is readable
};

}  // namespace device
