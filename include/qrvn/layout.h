// Helpers for the packed layouts that cross libraries and processes.
//
// Two kinds of layout:
// - records that travel (to the server, through queues, files or the
//   registry) have fixed widths: no pointer, long or handle inside; their
//   sizes and offsets are the same in every build (QRVN_LAYOUT, QRVN_AT);
// - records that hold pointers or handles and stay inside one build are
//   given with their 32-bit sizes and offsets and the number of
//   pointer-sized fields in them (or before the field); a 64-bit build
//   adds 4 bytes for each (QRVN_LAYOUT_P, QRVN_AT_P). One table checks both.
#pragma once
#include <stddef.h>
#include <stdint.h>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef int16_t i16;
typedef int32_t i32;

// A handle (window, event, mutex, pipe, conversation) or an address kept as
// a number: pointer-sized, so that nothing is cut in a 64-bit build.
typedef uintptr_t uptr;

// Bytes a pointer-sized field adds to a layout over its 32-bit width.
#define QRVN_PTR_GROWTH (sizeof(void*) - 4)

#define QRVN_LAYOUT(type, size) static_assert(sizeof(type) == (size), #type " size")
#define QRVN_AT(type, field, off) static_assert(offsetof(type, field) == (off), #type "." #field)

// size32/off32: the 32-bit figures; ptrs: pointer-sized fields in the
// layout (QRVN_LAYOUT_P) or before the field (QRVN_AT_P).
#define QRVN_LAYOUT_P(type, size32, ptrs) \
  static_assert(sizeof(type) == (size32) + (ptrs) * QRVN_PTR_GROWTH, #type " size")
#define QRVN_AT_P(type, field, off32, ptrs) \
  static_assert(offsetof(type, field) == (off32) + (ptrs) * QRVN_PTR_GROWTH, #type "." #field)
