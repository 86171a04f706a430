#include "kernel/Object.h"

void DeleteRefCountedObject(void* object) { DeleteRefCounted<tObject>(object); }
