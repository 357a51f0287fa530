// Helpers for the packed layouts that cross libraries and processes.
#pragma once
#include <stddef.h>
#include <stdint.h>

typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef int32_t i32;

#define QRVN_LAYOUT(type, size) static_assert(sizeof(type) == (size), #type " size")
#define QRVN_AT(type, field, off) static_assert(offsetof(type, field) == (off), #type "." #field)
