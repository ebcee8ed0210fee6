// The satellite tests' starting point with the in-memory DDE world attached:
// WinOrbit and WiSP can be stood up as item tables, and a client can drive the
// program through its own "KESTREL"/"Info" server.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "links/dde_info.hpp"
#include "operating/satellite_rig.hpp"
#include "support/fake_dde.hpp"

namespace kestrel::links {

using operating::Frames;

struct Peer {
  platform::DdeItemTable items;
  std::unique_ptr<platform::DdePublication> publication;
};

struct LinksRig : operating::SatelliteRig {
  test::FakeDde dde;
  Peer winorbit_app, wisp_app;

  LinksRig() { r.k.dde = &dde; }

  // WinOrbit running with these items, below the horizon unless told; each poke
  // it takes goes into the transcript, so its place among the frames shows.
  void serve_winorbit(const std::string& modeinfo = "", const std::string& doppler = "0",
                      const std::string& elevation = "-5", const std::string& azimuth = "0") {
    serve(winorbit_app, "winorbit", "trackinginfo",
          {{"dopplerhertz", doppler},
           {"azimuthdegrees", azimuth},
           {"elevationdegrees", elevation},
           {"modeinfo", modeinfo},
           {"satellitename", "AO-07"}});
    winorbit_app.items.on_poke = [this](const std::string& item, const std::string& value) {
      r.transcript.entries.push_back("poke " + item + "=" + value);
    };
  }
  // WiSP running; its one line as the manual link fetches it, terminator included.
  void serve_wisp(const std::string& general) {
    serve(wisp_app, "gsc", "tracking", {{"general", general}});
  }

  void serve(Peer& p, const std::string& service, const std::string& topic,
             const std::vector<std::pair<std::string, std::string>>& values) {
    // A program started again: the old one has gone first.
    p.items.publication = nullptr;
    p.publication.reset();
    for (const auto& [item, value] : values) p.items.set(item, value);
    std::string error;
    p.publication = dde.serve(service, topic, p.items, error);
    ASSERT_TRUE(p.publication) << error;
    p.items.publication = p.publication.get();
  }

  // A client of the program's own server, as another program on the desktop.
  void serve_info() {
    std::string error;
    info = links::serve_info(dde, diag, error);
    ASSERT_TRUE(info) << error;
    client = dde.connect("KESTREL", "Info", error);
    ASSERT_TRUE(client) << error;
  }
  void poke(const std::string& item, const std::string& value) {
    std::string error = "no answer";
    client->poke(item, value, [&](const platform::DdeReply& reply) { error = reply.error; });
    EXPECT_EQ(error, "") << item << "=" << value;
  }
  std::unique_ptr<links::InfoServer> info;
  std::unique_ptr<platform::DdeConversation> client;

  // The error-window lines written so far.
  const std::vector<std::string>& errors() const { return r.k.frm_errors.txt_lines.items(); }
};

}  // namespace kestrel::links
