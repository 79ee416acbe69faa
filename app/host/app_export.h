#pragma once
// The App library keeps its symbols to itself, which spares the dynamic loader tens of thousands of
// symbol look-ups at every start; what the host program calls is marked with this and listed in
// app/exports.map, which the shipped library's link keeps to.
#define VORLEN_APP_EXPORT __attribute__((visibility("default")))
