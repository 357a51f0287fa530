// Where the time of one synchronous request goes, step by step. The test
// build of the library lets the benchmark put timed calls in the place of
// the client suite's data-queue calls; each request's calls on its thread
// then show its three queue operations (the obtain's keyed read, the write
// of the request, the read of the answer) and the library's own work
// before, between and after them.
#pragma once
#include <vector>

namespace bench {

// The steps of one request, in milliseconds.
struct RoadSteps {
  double whole = 0;
  double beforeObtainRead = 0;   // state checks, "OBTRRP" taken, buffer, key converted
  double obtainRead = 0;         // the obtain's keyed read: the exchange with the server
  double obtainToWrite = 0;      // key back, "OBTRRP" let go, request id, header and key converted
  double write = 0;              // the write of the request record: the exchange
  double writeToRead = 0;        // the answer's key converted, buffer
  double answerRead = 0;         // the read of the answer: the exchange, the server's work included
  double afterRead = 0;          // header checked, answer reassembled and handed over
  double queueCalls = 0;         // the data-queue service's calls around the three exchanges
};

// False when the library has no such seam (the shipped build).
bool startTimingSteps();
void stopTimingSteps();
// Around one request on this thread; false when its calls did not show
// the three operations (a failure, or the library took another road).
void beginSteps();
bool endSteps(double startMs, double endMs, RoadSteps* out);

// "OBTRRP" made (and so taken), released and closed as an obtain does when
// no other obtain runs (under a name of the benchmark's own); ms.
double timeObtainMutex();

// The list's lock and the key conversion of the road, each timed alone
// (median ms over many): an open mutex taken and released; a 12-character
// key converted to the server's characters.
struct StepCosts {
  double listLock = 0, keyConversion = 0;
};
StepCosts measureStepCosts();

}  // namespace bench
