// The target that compiles the tests' shared precompiled header; it has no code of its own.
