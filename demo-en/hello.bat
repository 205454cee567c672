ECHO Hello, %1. Called from %2.
ECHO The arguments of %0 are %1 and %2.
