/*
 * Casts the untyped pointer back to tMessage before MemDelete destroys it.
 */
#include "kernel/messages/Message.h"

void DeleteMessage(void* message) { MemDelete(static_cast<tMessage*>(message)); }
