// The numbers on the programs' command lines.
#pragma once

// A command-line number read by the runtime's atoi rules, not GetDlgItemInt's.
// The runtime's atoi syntax: leading white space (space, tab, line feed, vertical tab, form feed,
// carriage return), one optional sign, decimal digits up to the first other character; text
// without digits is 0. A value beyond 32 bits saturates at INT32_MIN or INT32_MAX, so that it
// fails every range check: msvcrt's own atoi wraps instead, and "4294967298" would count as 2.
int ParseArgumentNumber(const char* text);
