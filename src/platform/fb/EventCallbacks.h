#pragma once
// How many engine callbacks of event watchers are alive: one per watcher,
// kept a while longer by a request the engine still holds. Once every
// watcher has ended and the engine let go of their requests it is zero
// again, which tests check so a request left behind shows.

namespace velora::fb {

int liveEventCallbacks();

}  // namespace velora::fb
