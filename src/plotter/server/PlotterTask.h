// The Plotter task (priority 125, server 17): registers the Plotter's own six layers under its
// mailbox, then serves messages 9, 10 and 11 of family 17 for ever.
#pragma once

#include <cstdint>

#include "kernel/messages/Mailbox.h"

class tPlotter;

void PlotterTask(int32_t argument);
// One message of the Plotter's mailbox: 17/9, 17/10 and 17/11 go to their handlers; anything
// else (the storage status notices among them) is dropped unread.
void DispatchPlotterMessage(tPlotter& plotter, const tMessage& message);
