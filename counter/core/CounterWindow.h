#pragma once

#include "counter/core/CounterApp.h"
#include "counter/core/CounterView.h"

namespace brantock::counter {

// The main window as its own windows see it, their owner: what it shows and the application
// steps. Each is handed it when it is made; the rules without a window take only the part
// they use.
class CounterWindow : public CounterView, public CounterApp {};

} // namespace brantock::counter
