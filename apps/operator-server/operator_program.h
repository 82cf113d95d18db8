#pragma once
// The narravel-operator-server program's command line and the set-up it makes from it: the served drama,
// the English text table (the server's own texts plus every text of the app's views and controllers) and
// the faults injected from the start.
//
//   --port N --drama DIR|X.zip --store DIR --ca-out FILE --quiet
//   --fail-logins N[:STATUS]        the next N token requests fail with HTTP STATUS (default 500)
//   --fault WHERE:WHAT[,WHAT...]    WHERE: an endpoint of the catalogue (LoginEndpoint) or a request code
//                                   (010001); WHAT: status=N, times=N, no-answer[=MS], malformed,
//                                   wrong-types, extra-keys, x-status=V, header=NAME=VALUE (repeatable)
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "operator_server.h"

namespace narravel::app {

struct OperatorProgramArguments {
    test::OperatorServerOptions options;
    std::string caOut;
    bool quiet = false;
    std::vector<std::pair<std::string, test::OperatorFault>> faults; // where, what
    int failLogins = 0;
    int failLoginStatus = 500;
};

std::string OperatorProgramUsage();

// argv[1..] and the client secret (from the environment); false with the reason in error.
bool ParseOperatorProgramArguments(std::span<const char* const> args, const char* clientSecret,
                                   OperatorProgramArguments& out, std::string& error);

// The English table of the program: the catalogue's own texts, then every key of the app's views and
// controllers that it lacks.
void AddAppTexts(test::OperatorCatalogue& catalogue);

// The faults of the command line, on a running server.
void ApplyFaults(test::OperatorServer& server, const OperatorProgramArguments& args);

} // namespace narravel::app
