/*
 * Gives DeleteRefCounted for tObject a plain function that fits tDeleter.
 */
#include "kernel/memory/Object.h"

void DeleteRefCountedObject(void* object) { DeleteRefCounted<tObject>(object); }
