// The editing component carried inside the program file, mapped at program
// initialisation and released at finalisation.
#pragma once

// Maps the stored component (unloading any earlier one first) and answers its
// image base, null when mapping failed.
void* LoadEmbeddedComponent();

// Frees the loader's instance, which calls the component's detach and releases
// its memory. Every window of the component's classes must be gone by then.
void ReleaseEmbeddedComponent();
