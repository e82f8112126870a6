// The decimal text of a number given as a macro, for messages that name a limit.
#pragma once

#define TEXT_OF(number) TEXT_OF_DIGITS(number)
#define TEXT_OF_DIGITS(number) #number
