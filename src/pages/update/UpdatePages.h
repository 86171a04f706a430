// Registers the software update window: the window factory's {0, 2} for the PC link's
// software-update screen, and the send-mode window as the receiver firmware page's maker.
#pragma once

void RegisterUpdatePages();
