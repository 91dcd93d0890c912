#ifndef ENGINE_CORE_HX2DERRORBOXCONTEXT_H
#define ENGINE_CORE_HX2DERRORBOXCONTEXT_H

// Until it is set back to "", every error box starts with sContext: where the player's own data was being read (a
// save's name and line) goes with a failure met deep inside applying it. The text is copied.
void HX2DSetErrorBoxContext(const char* sContext);

#endif // ENGINE_CORE_HX2DERRORBOXCONTEXT_H
