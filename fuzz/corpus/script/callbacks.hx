function onCreate() {
  var timer = 0.0;
  setVar('speed', 1.5);
}
function onUpdate(elapsed:Float) {
  timer += elapsed;
  if (timer > 1) {
    timer = 0;
    return Function_Stop;
  }
  return null;
}
function onEvent(name, v1, v2) {
  switch (name) {
    case 'Flash': trace('flash $v1');
  }
}
