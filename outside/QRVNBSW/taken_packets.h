// Which packets of a stream the calling thread has taken by its copies,
// per stream (address and length) and item id: the offset from which the
// search for the id's next packet resumes.
#pragma once
#include <stdint.h>

uint32_t takenResumeOffset(const void* pStream, uint32_t ulLen, uint16_t usItemId);
void takenSetResumeOffset(const void* pStream, uint32_t ulLen, uint16_t usItemId, uint32_t ulOffset);
// Forgets every stream of the calling thread.
void takenForgetThread();
