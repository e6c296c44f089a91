// The pagebits command line: one picture in, what an edition's Save writes out.
#pragma once

namespace pagebits::apps {

enum ExitCode : int {
  kExitOk = 0,
  kExitUnreadablePicture = 1,
  kExitUsage = 2,
  kExitOutputFailed = 3,
};

int RunPagebits(int argc, char** argv);

}  // namespace pagebits::apps
