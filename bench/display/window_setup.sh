# Sourced by the window scripts, with $build set: the programs, a work folder removed on
# exit with the X server the script started, the start-up calibration's time, and the
# present path Karn chooses on this machine. Karn presents through the window surface unless
# a render node is there (or SDL_RENDER_DRIVER names a renderer): OpenGL without one is a
# software rasteriser. Sets chosen and other (surface or texture), forced (the
# SDL_RENDER_DRIVER that puts Karn on the other path) and why.
scribble=$build/apps/scribble/scribble
reference=$build/bench/display/minimal_sdl
driver=$build/bench/display/window_driver
work=$(mktemp -d)
. "$(dirname "${BASH_SOURCE[0]}")/../support/x_screen.sh"
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

calibration=$("$build/bench/support/calibration_time" | awk '{print $2}')

render_node=
for node in /dev/dri/renderD*; do
  if [ -r "$node" ] && [ -w "$node" ]; then render_node=$node; break; fi
done
if [ -n "$render_node" ]; then
  chosen=texture other=surface forced=software
  why="render node $render_node: a graphics processor draws the texture"
else
  chosen=surface other=texture forced=opengl
  why="no render node: OpenGL here is a software rasteriser, the window surface is cheaper"
fi
