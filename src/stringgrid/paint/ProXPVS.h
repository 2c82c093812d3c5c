#pragma once
// Access to the platform's visual style: whether styled drawing is available and active, the
// platform generation tests, and the component-style interface a style manager restyles
// controls through.
class QObject;

namespace stringgrid {

// Looks the platform style up once at start-up; false when no application style exists.
void LoadThemeLibrary();
void ReleaseThemeLibrary();
bool ThemeLibraryLoadedNow();
// Notes whether the platform draws styled controls (the counterpart of "XP or later").
void DetectThemedOS();
bool WindowsXPOrLaterNow();
// The editors' version test: styled drawing is possible.
bool IsWinXP();
// Styled drawing is possible and the current style is not the classic one.
bool IsThemeActive();
// The newest platform interfaces (colour scheme 4); this platform has no such generation.
bool HasVistaApi();

// A control a style manager can restyle with a style number.
class ProStyleIF {
 public:
  virtual ~ProStyleIF() = default;
  virtual void SetComponentStyle(int style) = 0;
};

// Gives every control under `root` (and root itself) that can be restyled the style number;
// returns how many took it.
int RestyleComponents(QObject* root, int style);

}  // namespace stringgrid
